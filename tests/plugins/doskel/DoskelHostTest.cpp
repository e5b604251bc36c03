#include "FactoryCheck.h"
#include "HostSignals.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using orvane::TestHost;
using orvane::test::stereoSine;
using orvane::test::tailRms;

constexpr double rate = 48000.0;
constexpr int block = 512;

TEST (DoskelHost, IdentityAsTheHostSeesIt)
{
    orvane::expectScannedAsFamilyEffect ("Doskel");
    orvane::expectFamilyFactory ("Doskel", "Dskl");
}

TEST (DoskelHost, ParametersProgramsAndAPresetsSound)
{
    TestHost host;
    juce::String error;
    auto plugin = host.load ("Doskel", rate, block, &error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "Doskel");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    ASSERT_NE (TestHost::parameter (*plugin, 12), nullptr);
    EXPECT_EQ (TestHost::parameter (*plugin, 3)->getName (64), "Low Glisk");
    EXPECT_EQ (TestHost::parameter (*plugin, 12)->getName (64), "Output");
    // Anything beyond ours is what JUCE's wrapper adds.
    for (int i = 13; i < plugin->getParameters().size(); ++i)
        EXPECT_TRUE (plugin->getParameters()[i]->getName (64) == "Bypass" || plugin->getParameters()[i]->getName (64) == "Program");
    EXPECT_EQ (plugin->getNumPrograms(), 7);
    EXPECT_EQ (plugin->getProgramName (6), "P7 Triad Resonance");

    const auto input = stereoSine (3000.0, 48000, 0.5f, rate);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    // P1 lifts the top band by 1.5 dB; 3 kHz lies above the default 963 Hz "x3".
    // P1 is the current program already: go there through another one.
    plugin->setCurrentProgram (3);
    juce::AudioBuffer<float> scratch (2, block);
    scratch.clear();
    TestHost::processInBlocks (*plugin, scratch, block);
    plugin->setCurrentProgram (0);
    TestHost::prepare (*plugin, rate, block);
    auto forestRain = input;
    TestHost::processInBlocks (*plugin, forestRain, block);

    const auto lift = 20.0 * std::log10 (tailRms (forestRain) / tailRms (byDefault));
    // P1's band drive is also a little lower than the default's (30 against 35 %).
    EXPECT_GT (lift, 1.4);
    EXPECT_LT (lift, 2.5);
}

} // namespace

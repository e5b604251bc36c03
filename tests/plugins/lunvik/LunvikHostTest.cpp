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

TEST (LunvikHost, IdentityAsTheHostSeesIt)
{
    orvane::expectScannedAsFamilyEffect ("Lunvik");
    orvane::expectFamilyFactory ("Lunvik", "Lnvk");
}

TEST (LunvikHost, ParametersProgramsAndAPresetsSound)
{
    TestHost host;
    juce::String error;
    auto plugin = host.load ("Lunvik", rate, block, &error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "Lunvik");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    ASSERT_NE (TestHost::parameter (*plugin, 6), nullptr);
    EXPECT_EQ (TestHost::parameter (*plugin, 0)->getName (64), "Peak Reduction");
    // Anything beyond ours is what JUCE's wrapper adds.
    for (int i = 7; i < plugin->getParameters().size(); ++i)
        EXPECT_TRUE (plugin->getParameters()[i]->getName (64) == "Bypass" || plugin->getParameters()[i]->getName (64) == "Program");
    EXPECT_EQ (plugin->getNumPrograms(), 7);
    EXPECT_EQ (plugin->getProgramName (2), "P3 Canyon Wind");

    auto* mode = TestHost::parameter (*plugin, 2);
    EXPECT_EQ (mode->getName (64), "Mode");
    EXPECT_EQ (mode->getText (0.0f, 64), "COMPRESS");
    EXPECT_EQ (mode->getText (1.0f, 64), "LIMIT");
    EXPECT_EQ (mode->getText (mode->getValue(), 64), "COMPRESS");

    const auto input = stereoSine (3000.0, 48000, 0.5f, rate);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    // P3 limits harder (peak reduction 70, LIMIT) and makes up 8 dB.
    plugin->setCurrentProgram (2);
    TestHost::prepare (*plugin, rate, block);
    auto canyonWind = input;
    TestHost::processInBlocks (*plugin, canyonWind, block);
    // The host hears of the program's values through its message loop; the state has them at once.
    const auto saved = TestHost::pluginState (*plugin);
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("program"), 2);
    auto* modeState = state->getChildByAttribute ("id", "mode");
    ASSERT_NE (modeState, nullptr);
    EXPECT_EQ (modeState->getDoubleAttribute ("value"), 1.0);

    // The default setting levels a -6 dBFS tone audibly; P3's harder limiting
    // holds it lower still despite its 8 dB of make-up gain.
    EXPECT_LT (tailRms (byDefault), 0.5 * tailRms (input));
    const auto change = 20.0 * std::log10 (tailRms (canyonWind) / tailRms (byDefault));
    EXPECT_LT (change, -3.0);
    for (int i = 0; i < canyonWind.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (canyonWind.getSample (0, i)));
}

} // namespace

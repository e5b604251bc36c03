/*
 * Loads Pirrow through TestHost and checks it from the outside: identity, parameter list, sound
 * and saved state. The fixture loads a new instance for each test, so a program or parameter
 * changed in one does not reach the next. Processing overwrites the buffer, so the results are
 * compared with a copy or a known input level.
 */
#include "FactoryCheck.h"
#include "HostSignals.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using orvane::TestHost;
using orvane::test::stereoSine;
using orvane::test::tailRms;

constexpr double rate = 48000.0;
constexpr int block = 512;

class PirrowHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Pirrow", rate, block, &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // plugin without a null check.
        ASSERT_NE (plugin, nullptr) << error;
    }

    // Declared before plugin and therefore destroyed after it.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (PirrowHost, IdentityAsTheScannerSeesIt)
{
    orvane::expectScannedAsFamilyEffect ("Pirrow");
    orvane::expectFamilyFactory ("Pirrow", "Prrw");
}

TEST_F (PirrowHost, TwentyContinuousParametersInOrder)
{
    const juce::String bands[] = {"Low Shelf", "Bell 2", "Bell 3", "Bell 4", "Bell 5", "High Shelf"};
    const char* names[] = {"Freq", "Gain", "Q"};
    const char* labels[] = {"Hz", "dB", ""};
    const auto& params = plugin->getParameters();
    // Fatal, because the loop and the lines after it index up to 19.
    ASSERT_GE (params.size(), 20);

    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ (params[i]->getName (64), bands[i / 3] + " " + names[i % 3]) << i;
        EXPECT_EQ (params[i]->getLabel(), labels[i % 3]) << i;
        EXPECT_FALSE (params[i]->isDiscrete()) << i;
    }

    EXPECT_EQ (params[18]->getName (64), "Low Cut");
    EXPECT_EQ (params[18]->getLabel(), "Hz");
    EXPECT_EQ (params[19]->getName (64), "Output");
    EXPECT_EQ (params[19]->getLabel(), "dB");

    // Anything beyond ours is what JUCE's wrapper adds.
    for (int i = 20; i < params.size(); ++i)
        EXPECT_TRUE (params[i]->getName (64) == "Bypass" || params[i]->getName (64) == "Program") << params[i]->getName (64);
}

TEST_F (PirrowHost, DefaultsPassAudioUntouched)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    juce::AudioBuffer<float> audio (2, 4 * block);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, d (rng));
    const auto input = audio;

    TestHost::processInBlocks (*plugin, audio, block);

    // Exact equality leaves no room for rounding: bands at 0 dB and a low cut that is off must not
    // touch the samples at all.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
}

TEST_F (PirrowHost, MorningBirdsongCutsTheLowsAndLiftsTheTop)
{
    plugin->setCurrentProgram (3); // low cut 120 Hz, +4.5 dB shelf at 12 kHz

    auto low = stereoSine (60.0, 24000, 0.25f, rate);
    TestHost::processInBlocks (*plugin, low, block);
    auto high = stereoSine (16000.0, 24000, 0.25f, rate);
    TestHost::processInBlocks (*plugin, high, block);

    // 60 Hz is an octave under the 120 Hz cut, worth about -24.6 dB, so -20 leaves some room. 16
    // kHz lies above the shelf's 12 kHz midpoint, where the lift has passed half of its 4.5 dB.
    const double inputRms = 0.25 / std::sqrt (2.0);
    EXPECT_LT (20.0 * std::log10 (tailRms (low) / inputRms), -20.0);
    EXPECT_GT (20.0 * std::log10 (tailRms (high) / inputRms), 2.5);
}

TEST_F (PirrowHost, StateRoundTripsIntoAFreshInstance)
{
    plugin->setCurrentProgram (6);
    // Output moves after the program is chosen, so the saved state holds a program with a change
    // on top, not just the preset.
    TestHost::setParameter (*plugin, 19, 0.25f);
    const auto saved = TestHost::pluginState (*plugin);

    auto other = host.load ("Pirrow", rate, block);
    ASSERT_NE (other, nullptr);
    TestHost::setPluginState (*other, saved);
    EXPECT_EQ (other->getCurrentProgram(), 6);
    EXPECT_EQ (TestHost::pluginState (*other), saved);
}

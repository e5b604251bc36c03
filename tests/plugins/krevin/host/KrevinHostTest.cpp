/*
 * Loads the Krevin module through TestHost and checks it from the host's side: identity, parameter
 * list, programs, and the sound of whole rendered buffers. The fixture gives its tests a freshly
 * loaded plugin at 48 kHz with 512-sample blocks, so settings made in one test do not reach the
 * next. Rendering works in place, so the level tests keep the input, process a copy, and compare
 * RMS values instead of samples.
 */
#include "FactoryCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using orvane::TestHost;

constexpr int numParams = 25;
constexpr double rate = 48000.0;
constexpr int block = 512;

/** White noise through a one-pole high-pass, fixed seed: mostly band 4. */
juce::AudioBuffer<float> hiss (int numSamples, float gain)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    std::mt19937 rng (99);
    std::normal_distribution<float> noise (0.0f, 1.0f);
    float previous = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = noise (rng);
        // The difference of two independent unit-variance samples has an RMS of sqrt (2), so the
        // result is about 0.71 x gain: 0.21, or -13.5 dBFS, for a gain of 0.3.
        const float y = gain * 0.5f * (x - previous);
        previous = x;
        audio.setSample (0, i, y);
        audio.setSample (1, i, 0.9f * y);
    }
    return audio;
}

double rms (const juce::AudioBuffer<float>& a, int channel, int from = 0)
{
    return a.getRMSLevel (channel, from, a.getNumSamples() - from);
}

class KrevinHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Krevin", rate, block, &error);
        // A fatal failure here keeps GoogleTest from running the test body, so the tests can
        // dereference plugin without a check of their own.
        ASSERT_NE (plugin, nullptr) << error;
    }

    // Members are destroyed in reverse order, so the plugin instance goes before the host that
    // loaded it.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (KrevinModule, ScannerAndFactorySeeTheFamilysFxEffect)
{
    orvane::expectScannedAsFamilyEffect ("Krevin");
    orvane::expectFamilyFactory ("Krevin", "Krvn");
}

TEST_F (KrevinHost, ListsTwentyFiveParametersInOrderAndTheSevenPrograms)
{
    juce::StringArray names{"X Low", "X Mid", "X High"};
    for (const auto* band : {"Low", "Lo-Mid", "Hi-Mid", "High"})
        for (const auto* control : {"Thresh", "Range", "Attack", "Release", "Gain"})
            names.add (juce::String (band) + " " + control);
    names.addArray ({"Knee", "Output"});
    ASSERT_EQ (names.size(), numParams);

    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), numParams);
    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (params[i]->getName (64), names[i]) << i;

    // Anything beyond ours is what JUCE's wrapper adds.
    for (int i = numParams; i < params.size(); ++i)
        EXPECT_TRUE (params[i]->getName (64) == "Bypass" || params[i]->getName (64) == "Program") << params[i]->getName (64);

    // A few value texts: band 4's attack default, the knee and output defaults.
    EXPECT_EQ (params[20]->getText (params[20]->getDefaultValue(), 64), "4.0 ms");
    EXPECT_EQ (params[21]->getText (params[21]->getDefaultValue(), 64), "70 ms");
    EXPECT_EQ (params[23]->getText (params[23]->getDefaultValue(), 64), "8.0 dB");
    // getText takes the normalised value: the middle of band 1's Range reads 0 dB, which the
    // zero-range test below builds on.
    EXPECT_EQ (params[4]->getText (0.5f, 64), "0.0 dB");

    const char* programs[] = {"P1 Forest Rain", "P2 Deep Sea Breath", "P3 Canyon Wind", "P4 Morning Birdsong", "P5 Tidal Harmony", "P6 Aurora Glow", "P7 Triad Resonance"};
    ASSERT_EQ (plugin->getNumPrograms(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (plugin->getProgramName (i), programs[i]);

    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

TEST_F (KrevinHost, DefaultsCompressHissAndMorningBirdsongLiftsIt)
{
    const auto input = hiss (48000, 0.3f);
    // The first 0.25 s is left out of the levels, so the envelopes' run-in does not count.
    const int settled = 12000;

    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    plugin->setCurrentProgram (3);
    TestHost::prepare (*plugin, rate, block);
    auto birdsong = input;
    TestHost::processInBlocks (*plugin, birdsong, block);

    // Defaults turn a band above -24 dBFS down; the preset turns band 4 up above -36.
    EXPECT_LT (rms (byDefault, 0, settled), 0.8 * rms (input, 0, settled));
    // In decibels the lift has to lie between +1.6 and +6.0.
    EXPECT_GT (rms (birdsong, 0, settled), 1.2 * rms (input, 0, settled));
    EXPECT_LT (rms (birdsong, 0, settled), 2.0 * rms (input, 0, settled));
}

TEST_F (KrevinHost, SilenceStaysSilentAndZeroRangesPassTheSignal)
{
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    TestHost::processInBlocks (*plugin, silence, block);
    EXPECT_EQ (silence.getMagnitude (0, 4096), 0.0f);

    // Three crossovers come first, then five controls per band with Range second: 3 + 5 x band + 1
    // gives 4, 9, 14 and 19.
    for (int index : {4, 9, 14, 19})
        TestHost::setParameter (*plugin, index, 0.5f); // range 0 dB

    const auto input = hiss (48000, 0.5f);
    auto out = input;
    TestHost::processInBlocks (*plugin, out, block);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (rms (out, ch), rms (input, ch), 0.02 * rms (input, ch)) << ch;
}

/*
 * Loads the built plugin the way a host does and checks what can be seen from outside: the factory
 * entry, the parameter list with its texts, and the level of rendered audio. The fixture loads a
 * new instance for each test. Nothing here reaches into the processor class, so these tests also
 * cover the plugin wrapper.
 */
#include "FactoryCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using orvane::TestHost;

constexpr double rate = 48000.0;
constexpr int block = 512;

// Puts the same 220 Hz tone in both channels. The 48000 in the formula has to agree with rate
// above.
juce::AudioBuffer<float> sine (int samples, float amplitude)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int i = 0; i < samples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 48000.0f));
    return b;
}

class YarrelHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Yarrel", rate, block, &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // plugin without checking it again.
        ASSERT_NE (plugin, nullptr) << error;
    }

    // Declared before plugin, so it is destroyed after it: members go in reverse order, and the
    // instance must not outlive the host that loaded it.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (YarrelModule, ListsAnFxEffectOfTheFamilyWithItsCode)
{
    orvane::expectFamilyFactory ("Yarrel", "Yrrl");
    orvane::expectScannedAsFamilyEffect ("Yarrel");
}

TEST_F (YarrelHost, SixParametersInOrderWithTheirUnitsAsLabels)
{
    struct Row
    {
        const char *name, *label, *defaultText;
    };
    const Row rows[] = {
        {"Compress", "%", "50 %"},
        {"Gate", "dB", "-60.0 dB"},
        {"Energy", "%", "30 %"},
        {"Release", "ms", "120 ms"},
        {"Ceiling", "dB", "-1.0 dB"},
        {"Output", "dB", "0.0 dB"},
    };

    // The hosted list can also contain Bypass and Program entries, which are left out of the count
    // by name.
    int ours = 0;
    for (auto* p : plugin->getParameters())
        if (p->getName (64) != "Bypass" && p->getName (64) != "Program")
            ++ours;
    EXPECT_EQ (ours, 6);

    for (int i = 0; i < 6; ++i)
    {
        auto* p = TestHost::parameter (*plugin, i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (64), rows[i].name);
        EXPECT_EQ (p->getLabel(), rows[i].label);
        // Both calls work on the normalised 0 to 1 scale, so the default can go straight into
        // getText.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), rows[i].defaultText);
    }

    // The release's skew puts 150 ms at mid-travel.
    EXPECT_EQ (TestHost::parameter (*plugin, 3)->getText (0.5f, 64), "150 ms");
}

TEST_F (YarrelHost, ProgramWithALowerCeilingHoldsPeaksUnderIt)
{
    const auto input = sine (48000, 0.9f);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    plugin->setCurrentProgram (5); // "P6 Aurora Glow": comp 85, ceiling -3 dB
    // Prepares again after the program change, so that the second render does not start with the
    // envelopes of the first.
    TestHost::prepare (*plugin, rate, block);
    auto aurora = input;
    TestHost::processInBlocks (*plugin, aurora, block);

    // Measures only the second half second, once the gain has settled.
    const auto tail = [] (const juce::AudioBuffer<float>& a)
    { return a.getMagnitude (0, 24000, 24000); };
    // The ceilings are about 0.708 and 0.891 in linear terms, with 0.1 % of slack. The last two
    // checks rule out a pass by two equal renders or by near silence.
    EXPECT_LE (tail (aurora), juce::Decibels::decibelsToGain (-3.0f) * 1.001f);
    EXPECT_LE (tail (byDefault), juce::Decibels::decibelsToGain (-1.0f) * 1.001f);
    EXPECT_GT (tail (byDefault), tail (aurora) * 1.05f);
    EXPECT_GT (tail (aurora), 0.05f);
}

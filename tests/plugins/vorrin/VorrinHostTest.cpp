/*
 * Loads a built plugin the way a host does and checks what the host gets: factory identity,
 * parameter names, labels and texts, and the gain heard in the audio. The fixture loads a new
 * instance for each test at 48 kHz in blocks of 512, so settings do not carry over between tests.
 * The audio test feeds a constant level and compares the last output sample with the last input
 * sample, once the ride has settled.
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

[[maybe_unused]] juce::AudioBuffer<float> sine (int samples, float amplitude)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int i = 0; i < samples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 48000.0f));
    return b;
}

/** A steady DC level on both channels. */
juce::AudioBuffer<float> steady (int samples, double levelDb)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), (float) std::pow (10.0, levelDb / 20.0), samples);
    return b;
}

class VorrinHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Vorrin", rate, block, &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // plugin without checking it again.
        ASSERT_NE (plugin, nullptr) << error;
    }

    // Declared before plugin because members are destroyed in reverse order, so the host outlives
    // the instance it loaded.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (VorrinModule, ListsAnFxEffectOfTheFamilyWithItsCode)
{
    orvane::expectFamilyFactory ("Vorrin", "Vrrn");
    orvane::expectScannedAsFamilyEffect ("Vorrin");
}

TEST_F (VorrinHost, FiveParametersInOrderWithTheirUnitsAsLabels)
{
    struct Row
    {
        const char *name, *label, *defaultText;
    };
    const Row rows[] = {
        {"Target", "dB", "-18.0 dB"},
        {"Range", "dB", "6.0 dB"},
        {"Speed", "%", "50 %"},
        {"Sensitivity", "dB", "-50.0 dB"},
        {"Output", "dB", "0.0 dB"},
    };

    // Bypass and Program may be listed beside the plugin's own parameters, so they are left out of
    // the count.
    int ours = 0;
    for (auto* p : plugin->getParameters())
        if (p->getName (64) != "Bypass" && p->getName (64) != "Program")
            ++ours;
    EXPECT_EQ (ours, 5);

    for (int i = 0; i < 5; ++i)
    {
        auto* p = TestHost::parameter (*plugin, i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (64), rows[i].name);
        EXPECT_EQ (p->getLabel(), rows[i].label);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), rows[i].defaultText);
    }
}

TEST_F (VorrinHost, ProgramRidesAQuietVoiceFurther)
{
    // -30 dB: the defaults ride +6 dB (range 6); "P6 Aurora Glow" (target -14, range 10) +10 dB.
    const auto input = steady (10 * 48000, -30.0);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    // Index 5 is the sixth program: -14 + 30 asks for 16 dB and is held at 10. Preparing again
    // starts the ride over before the second run.
    plugin->setCurrentProgram (5);
    TestHost::prepare (*plugin, rate, block);
    auto aurora = input;
    TestHost::processInBlocks (*plugin, aurora, block);

    const auto last = input.getNumSamples() - 1;
    const auto gainDb = [&] (const juce::AudioBuffer<float>& out)
    { return juce::Decibels::gainToDecibels (out.getSample (0, last) / input.getSample (0, last)); };
    EXPECT_NEAR (gainDb (byDefault), 6.0f, 0.05f);
    EXPECT_NEAR (gainDb (aurora), 10.0f, 0.05f);
}

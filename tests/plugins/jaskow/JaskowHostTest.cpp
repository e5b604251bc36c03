/*
 * Loads the built Jaskow plug-in through TestHost and examines it as a host would, through its
 * factory entry, parameter list, programs and bus layouts. Each fixture test gets its own instance
 * from SetUp, already loaded for 48 kHz and blocks of 512. The audio tests process copies of
 * seeded noise in place and judge the stereo effect by the level of the side signal.
 */
#include "FactoryCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using orvane::TestHost;

constexpr double rate = 48000.0;
constexpr int block = 512;

juce::AudioBuffer<float> noise (int channels, int samples, float gain)
{
    juce::AudioBuffer<float> b (channels, samples);
    std::mt19937 rng (3);
    std::normal_distribution<float> n (0.0f, gain);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, n (rng));
    return b;
}

/** RMS of (left - right) / 2. */
double sideRms (const juce::AudioBuffer<float>& a)
{
    double sum = 0.0;
    for (int i = 0; i < a.getNumSamples(); ++i)
    {
        const double s = 0.5 * ((double) a.getSample (0, i) - a.getSample (1, i));
        sum += s * s;
    }
    return std::sqrt (sum / a.getNumSamples());
}

class JaskowHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed load is a fatal failure, so GoogleTest skips the test body and the pointer is
        // not used while null.
        juce::String error;
        plugin = host.load ("Jaskow", rate, block, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    // Declared before the plug-in so that it is destroyed after it, as members are destroyed in
    // reverse order.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (JaskowModule, ListsAnFxEffectOfTheFamilyWithItsCode)
{
    orvane::expectFamilyFactory ("Jaskow", "Jskw");
    orvane::expectScannedAsFamilyEffect ("Jaskow");
}

TEST_F (JaskowHost, SixParametersWithTheirNamesUnitsAndDefaults)
{
    EXPECT_EQ (plugin->getName(), "Jaskow");
    struct Row
    {
        const char *name, *label, *defaultText;
    };
    const Row rows[] = {
        {"Width", "%", "140 %"},
        {"Spread", "%", "30 %"},
        {"Mono Below", "Hz", "120 Hz"},
        {"Haas", "ms", "0.0 ms"},
        {"Center", "dB", "0.0 dB"},
        {"Output", "dB", "0.0 dB"},
    };

    const auto& params = plugin->getParameters();
    int ours = 0;
    // Bypass and Program are not among the six parameters of the table, so they are left out of
    // the count.
    for (auto* p : params)
        if (p->getName (64) != "Bypass" && p->getName (64) != "Program")
            ++ours;
    EXPECT_EQ (ours, 6);

    for (int i = 0; i < 6; ++i)
    {
        auto* p = TestHost::parameter (*plugin, i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (64), rows[i].name);
        EXPECT_EQ (p->getLabel(), rows[i].label);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), rows[i].defaultText);
    }

    // The mono frequency's skew puts its default at mid-travel.
    EXPECT_NEAR (TestHost::parameter (*plugin, 2)->getDefaultValue(), 0.5f, 1.0e-4f);
}

TEST_F (JaskowHost, ProgramsChangeTheWidth)
{
    const auto input = noise (2, 48000, 0.1f);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    plugin->setCurrentProgram (5); // "P6 Aurora Glow": width 195, spread 80
    // The second run starts from a freshly prepared plug-in and from the same input, so the
    // comparison rests on the program. Program numbers start at 0, which makes 5 the sixth preset.
    TestHost::prepare (*plugin, rate, block);
    auto aurora = input;
    TestHost::processInBlocks (*plugin, aurora, block);

    EXPECT_GT (sideRms (aurora), 1.2 * sideRms (byDefault));
}

TEST_F (JaskowHost, AcceptsMonoIntoStereoAndWidensTheCopy)
{
    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add (juce::AudioChannelSet::stereo());
    plugin->releaseResources();
    ASSERT_TRUE (plugin->setBusesLayout (monoToStereo));
    TestHost::prepare (*plugin, rate, block);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 1);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    auto audio = noise (1, 24000, 0.1f);
    // Processing is in place, so the buffer needs room for both outputs. The resize keeps the mono
    // input in channel 0 and clears channel 1.
    audio.setSize (2, audio.getNumSamples(), true, true);
    TestHost::processInBlocks (*plugin, audio, block);

    // Default spread turns the duplicated mono into stereo.
    EXPECT_GT (audio.getRMSLevel (1, 0, audio.getNumSamples()), 0.05f);
    // A plain copy of the mono input would have a side level of exactly zero.
    EXPECT_GT (sideRms (audio), 0.005);
}

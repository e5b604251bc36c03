/*
 * Drives the Hobrin plugin through a host and checks its parameters, its noise reduction and above
 * all the latency it reports as the sample rate changes. The fixture loads a new instance at 48
 * kHz with blocks of 512 for its tests, which then prepare it again, push audio through it or talk
 * to its VST3 interfaces directly. A latency change can reach the host as a message, so tests that
 * rely on that route must pump the message loop before they read the value. The others read it
 * straight after preparing, or measure the real delay with an impulse.
 */
#include "FactoryCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cmath>
#include <random>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using orvane::TestHost;

// Runs for the whole time given, even when the queue is empty from the start. The 1 ms sleep
// happens only when no message was waiting, so a full queue is drained without pauses.
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

juce::AudioBuffer<float> steadyNoise (int numSamples, float gain)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    // A fixed seed makes the measured levels repeatable. The left channel is filled completely
    // before the right one, so the two carry different noise at the same level.
    std::mt19937 rng (42);
    std::normal_distribution<float> dist (0.0f, 1.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, gain * dist (rng));

    return audio;
}

/** The rates a session moves through, each with the frame size it takes. */
constexpr struct
{
    double rate;
    // The list starts at the rate SetUp has already prepared, then goes up and comes back down, so
    // a latency left over from the previous rate shows in either direction. The last step changes
    // the rate but not the frame size.
    int latency;
} rateChanges[] = {{48000.0, 2048}, {192000.0, 8192}, {48000.0, 2048}, {44100.0, 2048}};

/** Where the largest output sample of an impulse at sample 0 comes out. */
int impulseDelay (juce::AudioPluginInstance& plugin, int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    audio.clear();
    audio.setSample (0, 0, 1.0f);
    audio.setSample (1, 0, 1.0f);
    // numSamples must be greater than the plugin's delay, or the impulse is still inside the
    // plugin when the buffer ends.
    TestHost::processInBlocks (plugin, audio, 512);

    int peak = 0;
    // The strict comparison keeps the earliest of equal peaks, and an all-zero output gives 0.
    for (int i = 1; i < numSamples; ++i)
        if (std::abs (audio.getSample (0, i)) > std::abs (audio.getSample (0, peak)))
            peak = i;
    // Both channels must return the impulse at full height and at the same sample, which holds
    // only while the plugin reduces nothing.
    EXPECT_NEAR (audio.getSample (0, peak), 1.0f, 1.0e-5f);
    EXPECT_NEAR (audio.getSample (1, peak), 1.0f, 1.0e-5f);
    return peak;
}

class HobrinHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Hobrin", 48000.0, 512, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    /** Output level of the last second of four seconds of steady noise, dB. */
    double tailLevelAfterNoise()
    {
        auto audio = steadyNoise (4 * 48000, 0.1f);
        TestHost::processInBlocks (*plugin, audio, 512);
        // The first three seconds are left out because the noise print is still settling there.
        // Only the left channel is measured.
        return juce::Decibels::gainToDecibels (audio.getRMSLevel (0, 3 * 48000, 48000));
    }

    // Declared before plugin so that it is destroyed after it: members go in reverse order.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (HobrinModule, FactoryNamesAnFxEffectWithTheFamilyClassIds)
{
    orvane::expectFamilyFactory ("Hobrin", "Hbrn");
}

TEST_F (HobrinHost, ListsFiveParametersAndStepsTheNoisePrintModes)
{
    const auto& d = plugin->getPluginDescription();
    EXPECT_EQ (d.name, "Hobrin");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.version, "0.2.0");

    // JUCE's wrapper adds its bypass and program parameters after ours.
    const auto& params = plugin->getParameters();
    // Five parameters of the plugin and two from the wrapper. The loop below accepts those two in
    // either order.
    ASSERT_EQ (params.size(), 7);
    for (int i = 5; i < 7; ++i)
        EXPECT_TRUE (juce::StringArray ({"Bypass", "Program"}).contains (params[i]->getName (64))) << params[i]->getName (64);
    const char* names[] = {"Reduction", "Sensitivity", "Smoothing", "Noise Print", "Output"};
    const char* texts[] = {"12.0 dB", "3.0 dB", "50 %", "ADAPT", "0.0 dB"};

    for (int i = 0; i < 5; ++i)
    {
        auto* p = TestHost::parameter (*plugin, i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (64), names[i]);
        EXPECT_EQ (p->getCurrentValueAsText(), texts[i]);
    }

    auto* mode = TestHost::parameter (*plugin, 3);
    const char* modes[] = {"ADAPT", "LEARN", "FREEZE"};

    for (int k = 0; k < 3; ++k)
    {
        // Hosts set normalised values, so the three modes lie at 0, 0.5 and 1.
        TestHost::setParameter (*plugin, 3, (float) k / 2.0f);
        EXPECT_EQ (mode->getCurrentValueAsText(), modes[k]);
    }
}

TEST_F (HobrinHost, ReportsTheFrameSizeAsLatency)
{
    // A change reaches the host as a restart request on the message thread.
    const auto prepareAt = [this] (double rate)
    {
        TestHost::prepare (*plugin, rate, 512);
        // Without this wait the reads below could still see the latency of the previous rate.
        pumpMessages (200);
    };

    EXPECT_EQ (plugin->getLatencySamples(), 2048);
    prepareAt (96000.0);
    EXPECT_EQ (plugin->getLatencySamples(), 4096);
    prepareAt (192000.0);
    EXPECT_EQ (plugin->getLatencySamples(), 8192);
    prepareAt (44100.0);
    EXPECT_EQ (plugin->getLatencySamples(), 2048);
}

TEST_F (HobrinHost, StrongPresetRemovesMoreNoiseThanAGentleOne)
{
    // A gain of 0.1 is -20 dB, the RMS level of the noise that tailLevelAfterNoise feeds in.
    // Subtracting the output level gives the reduction as a positive number.
    const auto inputDb = juce::Decibels::gainToDecibels (0.1);

    plugin->setCurrentProgram (3); // "amount" 6
    TestHost::prepare (*plugin, 48000.0, 512);
    const auto gentle = inputDb - tailLevelAfterNoise();

    plugin->setCurrentProgram (6); // "amount" 36.9
    TestHost::prepare (*plugin, 48000.0, 512);
    const auto strong = inputDb - tailLevelAfterNoise();

    // The gentle preset may fall short of its 6 dB but hardly exceed it. The strong one is held
    // only to a distance of 8 dB, not to its full amount.
    EXPECT_GT (gentle, 3.0);
    EXPECT_LT (gentle, 6.5);
    EXPECT_GT (strong, gentle + 8.0);
}

TEST_F (HobrinHost, AHostReadsTheNewRatesLatencyBeforeActivating)
{
    // JUCE's host reads the latency between setupProcessing and setActive and
    // pumps no messages in between.
    TestHost::setParameter (*plugin, 0, 0.0f); // "amount" 0 dB: the output is the input, delayed
    for (const auto& change : rateChanges)
    {
        SCOPED_TRACE (change.rate);
        TestHost::prepare (*plugin, change.rate, 512);
        EXPECT_EQ (plugin->getLatencySamples(), change.latency);
        // The 4096 extra samples leave room behind the expected peak, so a delay that is somewhat
        // too long is measured rather than cut off.
        EXPECT_EQ (impulseDelay (*plugin, change.latency + 4096), change.latency);
    }
}

TEST_F (HobrinHost, SetupProcessingAloneReportsAndAnnouncesTheNewLatency)
{
    namespace Vst = Steinberg::Vst;
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);
    // queryInterface adds a reference to the processor, which the release at the end of the test
    // gives back. The component pointer comes from the host's own instance and is not released
    // here.
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (visitor.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), Steinberg::kResultOk);

    // VST3 allows setupProcessing only while the component is inactive, so the instance is stopped
    // first. For the same reason the loop ends with setActive (false).
    plugin->releaseResources();
    for (const auto& change : rateChanges)
    {
        SCOPED_TRACE (change.rate);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, change.rate};
        ASSERT_EQ (processor->setupProcessing (setup), Steinberg::kResultTrue);
        // This asks the plugin itself, while plugin->getLatencySamples() below returns the value
        // the host has stored.
        EXPECT_EQ ((int) processor->getLatencySamples(), change.latency);

        // The host hears of it through kLatencyChanged, without activating.
        for (int waited = 0; waited < 2000 && plugin->getLatencySamples() != change.latency; waited += 10)
            pumpMessages (10);
        EXPECT_EQ (plugin->getLatencySamples(), change.latency);

        ASSERT_EQ (visitor.component->setActive (true), Steinberg::kResultOk);
        EXPECT_EQ ((int) processor->getLatencySamples(), change.latency);
        visitor.component->setActive (false);
    }

    processor->release();
}

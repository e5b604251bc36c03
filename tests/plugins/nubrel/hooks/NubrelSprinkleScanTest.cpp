#include "Nubrel.h"
#include "SprinkleAnalysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace orvane;

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Eight seconds of a simple arrangement with a one-second break in the
    middle: kick, bass, a chord pad and noisy hats, stereo.
*/
juce::AudioBuffer<float> renderSong (double rate)
{
    const int n = (int) (rate * 8.0);
    juce::AudioBuffer<float> song (2, n);
    juce::Random random (369);
    double kickPhase = 0.0;
    float hatEnv = 0.0f, lastNoise = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        if (t >= 3.5 && t < 4.5)
        {
            song.setSample (0, i, 0.0f);
            song.setSample (1, i, 0.0f);
            continue;
        }

        const double beat = std::fmod (t, 0.5);
        kickPhase += 2.0 * M_PI * (50.0 + 100.0 * std::exp (-beat * 30.0)) / rate;
        const double kick = 0.6 * std::exp (-beat * 8.0) * std::sin (kickPhase);
        const double bassHz = std::fmod (t, 2.0) < 1.0 ? 55.0 : 73.4;
        const double bass = 0.25 * std::tanh (3.0 * std::sin (2.0 * M_PI * bassHz * t));
        double pad = 0.0;
        for (double hz : {220.0, 277.2, 329.6, 440.0})
            pad += 0.05 * std::sin (2.0 * M_PI * hz * t + hz);
        if (std::fmod (t, 0.25) < 1.0 / rate)
            hatEnv = 1.0f;
        hatEnv *= 0.9995f;
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        const double hat = 0.15 * hatEnv * (noise - lastNoise); // differenced: bright
        lastNoise = noise;

        song.setSample (0, i, (float) (kick + bass + pad * 1.2 + hat));
        song.setSample (1, i, (float) (kick + bass + pad * 0.8 - 0.5 * hat));
    }
    return song;
}

/** Keeps the report the scan hands to the mapping: the capture's memory is
    given back as soon as it has been analysed. */
struct RecordingNubrel : Nubrel
{
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override
    {
        analysed = report;
        return Nubrel::suggestFromSprinkle (report);
    }

    SprinkleReport analysed;
};
} // namespace

// The whole road: the button starts the scan on the message thread, the audio
// thread plays the song block by block, JUCE's message loop drives the timer.
TEST (NubrelSprinkleScan, ScanOfASongEndsSprinkledWithTheMappedValues)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const auto song = renderSong (rate);

    RecordingNubrel nubrel;
    nubrel.setRateAndBufferSizeDetails (rate, blockSize);
    nubrel.prepareToPlay (rate, blockSize);
    nubrel.toggleSprinkle();
    ASSERT_TRUE (nubrel.isTimerRunning());

    std::atomic<int> ticksWhileListening{0};
    std::atomic<bool> finished{false};
    std::thread audio ([&]
                       {
                           // Sixteen times real speed, paced by the clock: a sleep
                           // shorter than a millisecond returns at once on some
                           // platforms, and the song would be over before one tick.
                           using Clock = std::chrono::steady_clock;
                           const auto begin = Clock::now();
                           const std::chrono::duration<double> blockTime (blockSize / rate / 16.0);
                           juce::AudioBuffer<float> block (2, blockSize);
                           juce::MidiBuffer midi;
                           for (int start = 0, index = 0; start + blockSize <= song.getNumSamples(); start += blockSize, ++index)
                           {
                               const auto due = begin + std::chrono::duration_cast<Clock::duration> (blockTime * index);
                               while (Clock::now() < due)
                                   std::this_thread::sleep_for (std::chrono::milliseconds (1));
                               for (int ch = 0; ch < 2; ++ch)
                                   block.copyFrom (ch, 0, song, ch, start, blockSize);
                               nubrel.processBlock (block, midi);
                           }

                           for (int wait = 0; wait < 1000 && nubrel.sprinkleState.load() != (int) SprinkleState::done; ++wait)
                               std::this_thread::sleep_for (std::chrono::milliseconds (10));
                           finished.store (true); });

    struct Watch : juce::Timer
    {
        Watch (Nubrel& p, std::atomic<int>& count)
            : nubrel (p)
            , ticks (count)
        {
            startTimer (100);
        }
        void timerCallback() override
        {
            if (nubrel.sprinkleState.load() == (int) SprinkleState::listening)
                ++ticks;
        }
        Nubrel& nubrel;
        std::atomic<int>& ticks;
    } watch (nubrel, ticksWhileListening);

    // JUCE's message loop until the audio side is through: a loop that
    // delivers nothing (no window system) fails below instead of hanging.
    while (!finished.load())
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    audio.join();
    watch.stopTimer();

    ASSERT_EQ (nubrel.sprinkleState.load(), (int) SprinkleState::done);
    EXPECT_GT (ticksWhileListening.load(), 0);
    EXPECT_FALSE (nubrel.isTimerRunning());
    EXPECT_TRUE (nubrel.sprinkled.load());
    EXPECT_TRUE (nubrel.statusLine.startsWith ("SPRINKLED  6 s heard: level -")) << nubrel.statusLine;

    // The break was skipped: six seconds of sound, not one silent frame in them.
    const auto capacity = nubrel.captureCapacity.load();
    EXPECT_EQ (nubrel.captureCount.load(), capacity);
    const auto report = nubrel.analysed;
    EXPECT_DOUBLE_EQ (report.secondsHeard, 6.0);
    EXPECT_GT (report.noiseDb, -70.0);
    ASSERT_TRUE (report.heard);
    EXPECT_GT (report.loudDb - report.quietDb, 1.0);
    const auto expected = nubrel.Nubrel::suggestFromSprinkle (report);
    ASSERT_EQ (expected.size(), 24u);
    for (const auto& pv : expected)
    {
        const auto index = paramIndex (nubrel, pv.id);
        const auto& spec = nubrel.getSpec().params[(size_t) index];
        const auto value = juce::jlimit (spec.minValue, spec.maxValue, pv.value);
        EXPECT_NEAR (nubrel.getParamValue (index), value, 1e-3f * std::max (1.0f, std::abs (value))) << pv.id;
    }
}

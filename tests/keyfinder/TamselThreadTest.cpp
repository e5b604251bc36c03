/*
 * Runs one Tamsel from two threads at once: a worker pushes 600 blocks of an A minor chord through
 * processBlock, while the test thread polls getLiveResult, asks the detector for a reset and steps
 * through the programs. The threads share the processor and two atomic flags, and the worker is
 * joined before the last reading. The checks ask only that some audio was analysed, so it is the
 * overlap of the calls that gets exercised.
 */
#include "KeySignals.h"
#include "Tamsel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvane
{
namespace
{
// The audio thread feeds the live detector while the message thread reads the
// result, switches listening and applies presets, as host and board do.
TEST (TamselThreads, LiveResultIsReadWhileTheAudioThreadFeeds)
{
    constexpr double rate = 44100.0;
    Tamsel t;
    t.prepareToPlay (rate, 512);
    t.listening = true;

    // Eight blocks long, so the worker can loop over it by n % 8: block 7 starts at sample 3584
    // and ends at 4096, the end of the vector.
    const auto music = test::renderChord ({test::noteHz (57), test::noteHz (60), test::noteHz (64)}, rate, 512 * 8);
    std::atomic<bool> stop{false}, finished{false};

    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> block (2, 512);
                           juce::MidiBuffer midi;
                           for (int n = 0; n < 600 && !stop.load(); ++n)
                           {
                               const auto offset = (size_t) ((n % 8) * 512);
                               block.copyFrom (0, 0, music.data() + offset, 512);
                               block.copyFrom (1, 0, music.data() + offset, 512);
                               t.processBlock (block, midi);
                           }
                           finished = true; });

    double seconds = 0.0;
    for (int i = 0; i < 200 || !finished.load(); ++i)
    {
        const auto r = t.getLiveResult();
        // Keeps the largest reading, so a smaller one after the reset cannot hide that audio was
        // analysed earlier.
        seconds = juce::jmax (seconds, r.secondsAnalysed);
        if (i == 10)
            t.getDetector().resetRequested = true;
        if (i % 20 == 0)
            t.setCurrentProgram ((i / 20) % Tamsel::numPrograms);
        std::this_thread::yield();
    }
    stop = true;
    audio.join();

    t.listening = false;
    const auto final = t.getLiveResult();
    EXPECT_GT (final.secondsAnalysed, 0.0);
    EXPECT_GT (seconds, 0.0);
}

} // namespace
} // namespace orvane

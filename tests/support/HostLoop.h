#pragma once

// A host's message loop and audio thread, as the window tests and the editor
// benchmark drive a plug-in: the loop pumped on this thread, blocks processed
// at a steady pace on another.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane::hostloop
{
/** Dispatches messages for a while, sleeping a millisecond when none wait. */
inline void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

inline double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

/** Percent of one core this thread spends pumping for a while: the host's
    own loop plus everything a plug-in's editor does in it. */
inline double messageThreadLoad (int milliseconds)
{
    const double cpu0 = threadCpuSeconds();
    const double wall0 = juce::Time::getMillisecondCounterHiRes();
    pump (milliseconds);
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
    return 100.0 * (threadCpuSeconds() - cpu0) / wall;
}

/** 512-sample stereo blocks of tones and a little noise, one per period (real
    time at 48 kHz by default), on their own thread as a host's audio thread. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p, std::chrono::microseconds period = std::chrono::microseconds (10667))
        : plugin (p)
    {
        worker = std::thread ([this, period]
                              {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (7);
            double phase = 0.0;
            auto next = std::chrono::steady_clock::now();
            while (! stop.load())
            {
                for (int i = 0; i < 512; ++i, phase += 0.031)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, 0.3f * (float) std::sin (phase * (ch + 1)) + 0.1f * (random.nextFloat() - 0.5f));
                plugin.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            broken.store (true);
                blocks.fetch_add (1);
                next += period;
                std::this_thread::sleep_until (next);
            } });
    }

    ~AudioThread()
    {
        stop.store (true);
        worker.join();
    }

    std::atomic<int> blocks{0};
    std::atomic<bool> broken{false};

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop{false};
    std::thread worker;
};
} // namespace orvane::hostloop

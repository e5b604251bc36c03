// Prints what one open editor of each built plug-in costs the host's message
// thread (timers and painting, in % of one core) while audio runs at real-time
// pace: shown in a window, then with that window hidden (as a host keeps a
// closed plug-in window), beside the host's loop with no editor open. Needs a
// display with a window manager (Xvfb and openbox will do).
//   orvane_bench_editor [--seconds S] [--rounds N] [Class ...]
#include "TestHost.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void pump (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

/** % of one core the message thread spends over a pumped interval. */
double messageThreadLoad (double seconds)
{
    const double cpu0 = threadCpuSeconds();
    const double wall0 = juce::Time::getMillisecondCounterHiRes();
    pump (seconds);
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
    return 100.0 * (threadCpuSeconds() - cpu0) / wall;
}

/** 512-sample blocks of noise and tones at real-time pace on their own thread. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p)
        : plugin (p)
    {
        worker = std::thread ([this]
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
                next += std::chrono::microseconds (10667);
                std::this_thread::sleep_until (next);
            } });
    }
    ~AudioThread()
    {
        stop.store (true);
        worker.join();
    }

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop{false};
    std::thread worker;
};

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Figures
{
    double none = 0.0, shown = 0.0, hidden = 0.0;
};

Figures measure (orvane::TestHost& host, const juce::String& className, double seconds)
{
    Figures f;
    auto plugin = host.load (className);
    if (plugin == nullptr)
        return f;
    AudioThread audio (*plugin);
    pump (0.3);
    f.none = messageThreadLoad (seconds);

    std::unique_ptr<juce::AudioProcessorEditor> view (plugin->createEditorIfNeeded());
    if (view == nullptr)
        return f;
    {
        juce::DocumentWindow window ("ORVANE " + className, juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (view.get(), true);
        window.setTopLeftPosition (20, 20);
        window.setVisible (true);
        pump (1.5); // first paints, image caches
        f.shown = messageThreadLoad (seconds);
        window.setVisible (false);
        pump (0.5);
        f.hidden = messageThreadLoad (seconds);
        window.clearContentComponent();
    }
    view.reset();
    return f;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    double seconds = 4.0;
    int rounds = 3;
    juce::StringArray classes;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::String (argv[++i]).getDoubleValue();
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else
            classes.add (arg);
    }
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::printf ("orvane_bench_editor: no display, nothing measured (run under Xvfb with a window manager)\n");
        return 0;
    }
    if (classes.isEmpty())
        for (const auto& bundle : orvane::TestHost::builtBundles())
            classes.add (bundle.getFileNameWithoutExtension().fromFirstOccurrenceOf ("ORVANE ", false, false));

    orvane::TestHost host;
    std::printf ("One open editor, message thread in %% of one core (median of %d rounds of %.1f s)\n", rounds, seconds);
    std::printf ("%-8s %10s %10s %10s %14s %14s\n", "editor", "no editor", "shown", "hidden", "shown - none", "hidden - none");
    for (const auto& className : classes)
    {
        std::vector<double> none, shown, hidden;
        for (int r = 0; r < rounds; ++r)
        {
            const auto f = measure (host, className, seconds);
            none.push_back (f.none);
            shown.push_back (f.shown);
            hidden.push_back (f.hidden);
        }
        const double n = median (none), s = median (shown), h = median (hidden);
        std::printf ("%-8s %10.2f %10.2f %10.2f %14.2f %14.2f\n", className.toRawUTF8(), n, s, h, s - n, h - n);
        std::fflush (stdout);
    }
    return 0;
}

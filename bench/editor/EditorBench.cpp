// Prints what one open editor of each built plug-in costs the host's message
// thread (timers and painting, in % of one core) while audio runs at real-time
// pace: shown in a window, then with that window hidden (as a host keeps a
// closed plug-in window), beside the host's loop with no editor open. Needs a
// display with a window manager (Xvfb and openbox will do).
//   orvane_bench_editor [--seconds S] [--rounds N] [Class ...]
#include "HostLoop.h"
#include "TestHost.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace
{
using orvane::hostloop::AudioThread;

void pump (double seconds) { orvane::hostloop::pump (juce::roundToInt (seconds * 1000.0)); }
double messageThreadLoad (double seconds) { return orvane::hostloop::messageThreadLoad (juce::roundToInt (seconds * 1000.0)); }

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

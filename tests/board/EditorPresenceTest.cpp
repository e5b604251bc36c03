// Every shipped editor, opened by a VST3 host in a real window (Xvfb in CI)
// while audio runs: it opens at its opening size every time, even when the
// window manager hands the host a stray size while mapping the window, and
// an editor whose window is hidden costs nothing until it is shown again.
#include "HostLoop.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#if JUCE_LINUX
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace
{
using orvane::hostloop::AudioThread;
using orvane::hostloop::messageThreadLoad;
using orvane::hostloop::pump;

/** A host window holding the plug-in's view, as a DAW's plug-in window. */
struct HostWindow
{
    explicit HostWindow (juce::AudioProcessorEditor& view)
        : window ("ORVANE", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (&view, true);
        window.setTopLeftPosition (40, 40);
    }
    ~HostWindow()
    {
        window.setVisible (false);
        window.clearContentComponent();
    }
    juce::DocumentWindow window;
};

struct Product
{
    const char* className;
    int openWidth, openHeight; // design size x min(1040 / design width, 0.84)
};

// Boards of 980 x 650 open at 867 x 622; wider or taller ones as their
// design size gives.
const Product products[] = {
    {"Wendro", 1025, 622},
    {"Nubrel", 1040, 691},
    {"Krevin", 1040, 647},
    {"Doskel", 890, 622},
    {"Pirrow", 949, 664},
    {"Lunvik", 867, 622},
    {"Marnet", 867, 622},
    {"Hobrin", 867, 622},
    {"Yarrel", 867, 622},
    {"Jaskow", 867, 622},
    {"Vorrin", 867, 622},
    {"Tamsel", 816, 596},
};

void PrintTo (const Product& product, std::ostream* out)
{
    *out << product.className;
}

bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

#if JUCE_LINUX
/** The host's loop as a real host runs it: asleep until a message or one of
    its file descriptors (the plug-in's among them) wakes it. A timer of the
    host's own, the same with or without an editor, ends the spell. */
void runHostLoop (int milliseconds)
{
    struct Tick : juce::Timer
    {
        void timerCallback() override {}
    } tick;
    tick.startTimer (100);
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Times this thread was switched out so far, asleep or preempted: each
    wake-up of a sleeping message thread is one. */
long contextSwitchesOfThisThread()
{
    std::ifstream file ("/proc/self/task/" + std::to_string ((long) syscall (SYS_gettid)) + "/status");
    long total = 0;
    for (std::string line; std::getline (file, line);)
        if (line.find ("ctxt_switches:") != std::string::npos)
            total += std::stol (line.substr (line.find (':') + 1));
    return total;
}

/** The display's X server: the process started with this display's name. */
int xServerPid()
{
    const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).upToFirstOccurrenceOf (".", false, false);
    for (const auto& dir : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        if (!dir.getFileName().containsOnly ("0123456789"))
            continue;
        // Files of /proc tell no size: read them as a stream.
        std::ifstream file (dir.getChildFile ("cmdline").getFullPathName().toStdString());
        juce::StringArray args;
        for (std::string arg; std::getline (file, arg, '\0');)
            args.add (arg);
        if (args.isEmpty())
            continue;
        const auto program = juce::File::createFileWithoutCheckingPath (args[0]).getFileName();
        if ((program == "Xvfb" || program == "Xorg" || program == "Xephyr") && args.contains (name))
            return dir.getFileName().getIntValue();
    }
    return 0;
}

/** CPU seconds a process has used so far. */
double processCpuSeconds (int pid)
{
    std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
    std::string line;
    std::getline (file, line);
    const juce::String stat (line);
    auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
    fields.removeEmptyStrings();
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) sysconf (_SC_CLK_TCK);
}

struct Cost
{
    double wakeUpsPerSecond, xServerPercent;
};

/** What the host's message thread and the X server spend over ten
    seconds. The wake-ups are those of the quietest of the ten seconds: load
    elsewhere on the machine only ever adds to a second's count. */
Cost measure (int xPid)
{
    const double x0 = xPid > 0 ? processCpuSeconds (xPid) : 0.0;
    const double wall0 = juce::Time::getMillisecondCounterHiRes();
    std::vector<double> rates;
    for (int i = 0; i < 10; ++i)
    {
        const long switches0 = contextSwitchesOfThisThread();
        const double start = juce::Time::getMillisecondCounterHiRes();
        runHostLoop (1000);
        const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        rates.push_back ((double) (contextSwitchesOfThisThread() - switches0) / seconds);
    }
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
    const double x1 = xPid > 0 ? processCpuSeconds (xPid) : 0.0;
    return {*std::min_element (rates.begin(), rates.end()), 100.0 * (x1 - x0) / seconds};
}
#endif
} // namespace

TEST (EditorPresenceTest, EveryEditorOpensAtItsOpeningSizeEveryTime)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";

    // How each open goes: plainly; with the stray size a window manager may
    // give the host right after the window is shown (the host then asks the
    // plug-in for its minimum); and plainly again, then resized by the host
    // once open, which the editor follows.
    enum class Open
    {
        plain,
        straySize,
        resizedLater
    };

    orvane::TestHost host;
    for (const auto& product : products)
    {
        SCOPED_TRACE (product.className);
        juce::String error;
        auto plugin = host.load (product.className, 48000.0, 512, &error);
        ASSERT_NE (plugin, nullptr) << error;
        AudioThread audio (*plugin);

        for (const auto how : {Open::plain, Open::straySize, Open::resizedLater})
        {
            SCOPED_TRACE ((int) how);
            std::unique_ptr<juce::AudioProcessorEditor> view (plugin->createEditorIfNeeded());
            ASSERT_NE (view, nullptr);
            EXPECT_EQ (view->getWidth(), product.openWidth);
            EXPECT_EQ (view->getHeight(), product.openHeight);
            {
                HostWindow window (*view);
                window.window.setVisible (true);
                if (how == Open::straySize)
                    window.window.setSize (128, 128);
                pump (900);

                EXPECT_EQ (view->getWidth(), product.openWidth);
                EXPECT_EQ (view->getHeight(), product.openHeight);
                auto* peer = window.window.getPeer();
                ASSERT_NE (peer, nullptr);
                EXPECT_EQ (peer->getBounds().getWidth(), product.openWidth);
                EXPECT_EQ (peer->getBounds().getHeight(), product.openHeight);

                if (how == Open::resizedLater)
                {
                    // Host resizing stays allowed, at the frame's aspect ratio.
                    const int w = product.openWidth + 100;
                    const int h = juce::roundToInt (w * (double) product.openHeight / product.openWidth);
                    window.window.setSize (w, h);
                    pump (300);
                    EXPECT_NEAR (view->getWidth(), w, 2);
                    EXPECT_NEAR (view->getHeight(), h, 2);
                }
            }
            view.reset();
        }
    }
}

TEST (EditorPresenceTest, AHiddenEditorCostsNothingAndCatchesUpWhenShownAgain)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
#if defined(_WIN32)
    // Windows counts a thread's time in 15.6 ms ticks: 1 % of a core over
    // a second is less than one tick.
    GTEST_SKIP() << "thread times on Windows are too coarse to tell a few percent of a core";
#endif

    orvane::TestHost host;
    double sumIdle = 0.0, sumShown = 0.0, sumHidden = 0.0, sumShownAgain = 0.0;
    for (const auto& product : products)
    {
        SCOPED_TRACE (product.className);
        juce::String error;
        auto plugin = host.load (product.className, 48000.0, 512, &error);
        ASSERT_NE (plugin, nullptr) << error;
        AudioThread audio (*plugin);

        // The host's loop with the plug-in loaded but no editor open.
        pump (200);
        const double idle = messageThreadLoad (800);

        std::unique_ptr<juce::AudioProcessorEditor> view (plugin->createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        {
            HostWindow window (*view);
            window.window.setVisible (true);
            pump (700);
            const double shown = messageThreadLoad (800);

            // Closed but kept, as many hosts do with a plug-in window.
            window.window.setVisible (false);
            pump (300);
            const double hidden = messageThreadLoad (1200);

            window.window.setVisible (true);
            pump (150);
            const double shownAgain = messageThreadLoad (800);

            // Hidden, no timer runs a frame and nothing paints: what is left
            // is the host's loop polling one more connection (under 2 % of a
            // core here, a third of a core before). One second of one editor
            // swings by a percent or two on a busy machine, so each editor is
            // held to a bound far below painting and the family's average to
            // the tight one.
            EXPECT_LT (hidden, idle + 5.0) << "idle " << idle << ", shown " << shown;
            sumIdle += idle;
            sumShown += shown;
            sumHidden += hidden;
            sumShownAgain += shownAgain;
            std::printf ("%s: message thread %% of a core: no editor %.2f, shown %.2f, hidden %.2f, shown again %.2f\n",
                         product.className,
                         idle,
                         shown,
                         hidden,
                         shownAgain);
        }
        view.reset();
    }

    // Painting at the frame rate shows as work, before and after hiding. One
    // editor's paint is now within the noise of a second of load (a percent
    // of a core or two), so the family's average tells.
    const double n = (double) std::size (products);
    EXPECT_LT (sumHidden / n, sumIdle / n + 1.5);
    EXPECT_GT (sumShown / n, sumHidden / n + 0.5);
    EXPECT_GT (sumShownAgain / n, sumHidden / n + 0.5);
}

#if JUCE_LINUX
class HiddenEditorWakeUps : public ::testing::TestWithParam<Product>
{
};

TEST_P (HiddenEditorWakeUps, AsFewAsWithNoEditor)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    const auto& product = GetParam();
    const int xPid = xServerPid();

    orvane::TestHost host;
    juce::String error;
    auto plugin = host.load (product.className, 48000.0, 512, &error);
    ASSERT_NE (plugin, nullptr) << error;
    AudioThread audio (*plugin);

    // JUCE's wrapper makes the host's thread the plug-in's message thread
    // for good once an editor is attached, and the processor's own timers
    // follow; so the host with no editor is the host after one was opened
    // and closed.
    {
        std::unique_ptr<juce::AudioProcessorEditor> view (plugin->createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        HostWindow window (*view);
        window.window.setVisible (true);
        runHostLoop (300);
    }
    runHostLoop (500);
    const auto none = measure (xPid);

    std::unique_ptr<juce::AudioProcessorEditor> view (plugin->createEditorIfNeeded());
    ASSERT_NE (view, nullptr);
    Cost hidden{};
    {
        HostWindow window (*view);
        window.window.setVisible (true);
        runHostLoop (700);
        // Closed but kept, as many hosts do with a plug-in window.
        window.window.setVisible (false);
        runHostLoop (500);
        hidden = measure (xPid);
    }
    view.reset();

    std::printf ("%s: host loop wake-ups a second: no editor %.1f, hidden editor %.1f; X server %% of a core: %.2f, %.2f\n",
                 product.className,
                 none.wakeUpsPerSecond,
                 hidden.wakeUpsPerSecond,
                 none.xServerPercent,
                 hidden.xServerPercent);
    // The presence check asks from a thread of its own; what is left are the
    // processor's own timers, which JUCE's wrapper brings to the host's
    // thread with the editor. Polling the mouse alone came to 65 a second.
    EXPECT_LT (hidden.wakeUpsPerSecond, none.wakeUpsPerSecond + 10.0);
    if (xPid > 0)
        EXPECT_LT (hidden.xServerPercent, none.xServerPercent + 0.5);
    else
        std::printf ("no X server process found for this display: its time is not compared\n");
}

INSTANTIATE_TEST_SUITE_P (EveryEditor, HiddenEditorWakeUps, ::testing::ValuesIn (products), [] (const auto& info)
                          { return std::string (info.param.className); });
#endif

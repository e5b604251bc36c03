// Every shipped editor, opened by a VST3 host in a real window (Xvfb in CI)
// while audio runs: it opens at its opening size every time, even when the
// window manager hands the host a stray size while mapping the window, and
// an editor whose window is hidden costs nothing until it is shown again.
#include "HostLoop.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <iterator>
#include <thread>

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

bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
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

// Every shipped editor, embedded by a VST3 host whose windows come and go
// under it. The process keeps Xlib's default error handler, as a host that
// is not a JUCE application does (Ardour's toolkit ends on any X error it did
// not ask for): one X error from the plug-in's connection ends the test.
// The host's windows are changed behind JUCE's back through a connection of
// the test's own, as another toolkit would.
#include "HostLoop.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using orvane::hostloop::pump;

constexpr int cycles = 50;

bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

/** The host toolkit's own connection to the display. */
struct HostDisplay
{
    HostDisplay()
        : display (XOpenDisplay (nullptr))
    {
    }
    ~HostDisplay()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** A mapped top-level window the window manager leaves alone, off the
        visible screen. */
    ::Window makeWindow()
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const auto w = XCreateWindow (display, DefaultRootWindow (display), -3000, -3000, 200, 200, 0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow (display, w);
        XSync (display, False);
        return w;
    }

    bool isViewable (::Window w)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes (display, w, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    std::vector<::Window> childrenOf (::Window w)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> found;
        if (XQueryTree (display, w, &root, &parent, &children, &count) != 0)
            found.assign (children, children + count);
        if (children != nullptr)
            XFree (children);
        return found;
    }

    ::Display* const display;
};

/** One plug-in editor in a host window of its own, as a DAW opens it. */
class OpenEditor
{
public:
    OpenEditor (juce::AudioPluginInstance& plugin)
        : view (plugin.createEditorIfNeeded())
    {
        if (view == nullptr)
            return;
        frame.setOpaque (true);
        frame.addAndMakeVisible (*view);
        frame.setBounds (-3000, -3000, view->getWidth(), view->getHeight());
        frame.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        frame.setVisible (true);
    }

    ~OpenEditor()
    {
        closeView();
        frame.removeFromDesktop();
    }

    bool isOpen() const { return view != nullptr && frame.getPeer() != nullptr; }

    ::Window frameWindow() const { return (::Window) frame.getPeer()->getNativeHandle(); }

    /** Deletes the host's view of the editor: the plug-in hears removed(). */
    void closeView()
    {
        if (view == nullptr)
            return;
        frame.removeChildComponent (view.get());
        view.reset();
    }

    juce::Component frame;

private:
    std::unique_ptr<juce::AudioProcessorEditor> view;
};

/** The plug-in's window, inside the host's embedding window in the frame,
    once the plug-in has made it; 0 when it never comes. */
::Window pluginWindowOf (HostDisplay& host, const OpenEditor& editor)
{
    for (int i = 0; i < 500; ++i)
    {
        XSync (host.display, False);
        for (const auto embedding : host.childrenOf (editor.frameWindow()))
            for (const auto ours : host.childrenOf (embedding))
                return ours;
        pump (2);
    }
    return 0;
}

const char* const bundles[] = {"Wendro", "Nubrel", "Krevin", "Doskel", "Pirrow", "Lunvik", "Marnet", "Hobrin", "Yarrel", "Jaskow", "Vorrin", "Tamsel"};

class EditorSurvival : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
        ASSERT_NE (host.display, nullptr);
        juce::String error;
        plugin = testHost.load (GetParam(), 48000.0, 512, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    /** An editor whose plug-in window is up inside its frame. */
    std::unique_ptr<OpenEditor> open()
    {
        auto editor = std::make_unique<OpenEditor> (*plugin);
        EXPECT_TRUE (editor->isOpen());
        if (editor->isOpen())
        {
            EXPECT_NE (pluginWindowOf (host, *editor), 0u);
        }
        return editor;
    }

    /** The plug-in still opens an editor that paints: its JUCE is sound. */
    void expectEditorStillWorks()
    {
        auto editor = open();
        pump (60);
        EXPECT_TRUE (editor->isOpen());
    }

    HostDisplay host;
    orvane::TestHost testHost;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P (EditorSurvival, HostWindowDestroyedUnderTheEditor)
{
    // Before removed(), with and without the plug-in seeing the destruction
    // first; then after removed(), before the plug-in has taken its own
    // window down.
    for (int i = 0; i < cycles; ++i)
    {
        auto editor = open();
        ASSERT_TRUE (editor->isOpen());
        XDestroyWindow (host.display, editor->frameWindow());
        XSync (host.display, False);
        if (i % 2 == 0)
            pump (10);
        editor->closeView();
        pump (2);
    }
    for (int i = 0; i < cycles; ++i)
    {
        auto editor = open();
        ASSERT_TRUE (editor->isOpen());
        editor->closeView();
        XDestroyWindow (host.display, editor->frameWindow());
        XSync (host.display, False);
        pump (i % 2 == 0 ? 10 : 0);
    }
    pump (50);
    expectEditorStillWorks();
}

TEST_P (EditorSurvival, HostRemovesItsWindowFromTheDesktopFirst)
{
    for (int i = 0; i < cycles; ++i)
    {
        auto editor = open();
        ASSERT_TRUE (editor->isOpen());
        editor->frame.removeFromDesktop();
        if (i % 2 == 0)
            pump (10);
        editor->closeView();
        pump (2);
    }
    pump (50);
    expectEditorStillWorks();
}

TEST_P (EditorSurvival, FocusGoesToAWindowThatIsDestroyedAtOnce)
{
    auto editor = open();
    ASSERT_TRUE (editor->isOpen());
    const auto ours = pluginWindowOf (host, *editor);
    ASSERT_NE (ours, 0u);
    for (int i = 0; i < 500 && !host.isViewable (ours); ++i)
        pump (2);
    ASSERT_TRUE (host.isViewable (ours));
    for (int i = 0; i < cycles; ++i)
    {
        XSetInputFocus (host.display, ours, RevertToParent, CurrentTime);
        XSync (host.display, False);
        pump (3);
        const auto other = host.makeWindow();
        XSetInputFocus (host.display, other, RevertToPointerRoot, CurrentTime);
        XDestroyWindow (host.display, other);
        XSync (host.display, False);
        pump (i % 3 == 0 ? 10 : 1);
    }
    editor.reset();
    pump (50);
    expectEditorStillWorks();
}

TEST_P (EditorSurvival, HostWindowUnmappedAndMappedAgain)
{
    auto editor = open();
    ASSERT_TRUE (editor->isOpen());
    pump (60);
    // Long enough, every third time, for the editor to fall idle and wake.
    for (int i = 0; i < cycles; ++i)
    {
        const int wait = i % 3 == 0 ? 40 : (i % 3) * 3 - 3;
        XUnmapWindow (host.display, editor->frameWindow());
        XSync (host.display, False);
        pump (wait);
        XMapWindow (host.display, editor->frameWindow());
        XSync (host.display, False);
        pump (wait);
    }
    pump (60);
    EXPECT_TRUE (editor->isOpen());
}

TEST_P (EditorSurvival, EditorReparentedIntoAWindowThatIsThenDestroyed)
{
    for (int i = 0; i < cycles; ++i)
    {
        auto editor = open();
        ASSERT_TRUE (editor->isOpen());
        const auto ours = pluginWindowOf (host, *editor);
        ASSERT_NE (ours, 0u);
        const auto other = host.makeWindow();
        XReparentWindow (host.display, ours, other, 0, 0);
        XSync (host.display, False);
        pump (i % 2 == 0 ? 10 : 0);
        XDestroyWindow (host.display, other);
        XSync (host.display, False);
        pump (i % 2 == 0 ? 0 : 10);
        editor->closeView();
    }
    pump (50);
    expectEditorStillWorks();
}

TEST_P (EditorSurvival, RapidOpenAndClose)
{
    for (int i = 0; i < cycles; ++i)
    {
        OpenEditor editor (*plugin);
        ASSERT_TRUE (editor.isOpen());
        if (i % 5 == 0)
            pump (1);
    }
    pump (50);
    expectEditorStillWorks();
}

INSTANTIATE_TEST_SUITE_P (EveryBundle, EditorSurvival, ::testing::ValuesIn (bundles), [] (const auto& info)
                          { return std::string (info.param); });

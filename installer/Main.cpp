// The ORVANE Installer: copies the family's bundles and the standalone key
// finder from its download folder, in its window or from the command line.

#include "InstallPaths.h"
#include "InstallerModes.h"
#include "InstallerView.h"

#if JUCE_WINDOWS
#include "WindowsStartup.h"
#endif

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
using namespace orvane::installer;

class Window : public juce::DocumentWindow
{
public:
    Window()
        : juce::DocumentWindow ("ORVANE Installer", juce::Colour (0xFFFFE1F0), juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        // The window owns the view and deletes it. Passing true makes the window take its size
        // from the view, so getWidth and getHeight below already hold that size.
        setContentOwned (new InstallerView(), true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    ~Window() override = default;

    // Asks the application to quit and leaves the window alive until shutdown, so it is not
    // destroyed inside its own callback.
    void closeButtonPressed() override
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
};

class App : public juce::JUCEApplication
{
public:
    ~App() override { mainWindow.reset(); }

    const juce::String getApplicationName() override { return "ORVANE Installer"; }
    const juce::String getApplicationVersion() override { return ORVANE_INSTALLER_VERSION; }
    // A scripted run takes the one-instance lock itself, so that a second one
    // can say why it does nothing and fail; a second window just ends.
    bool moreThanOneInstanceAllowed() override { return parseCommandLine (getCommandLineParameters()).mode != CommandLineChoice::Mode::window; }

    void initialise (const juce::String& commandLine) override
    {
#if JUCE_WINDOWS
        // JUCE's start-up attaches the parent's console only for MSVC builds.
        attachParentConsole();
#endif
        const auto choice = parseCommandLine (commandLine);
        switch (choice.mode)
        {
            case CommandLineChoice::Mode::snapshot:
            case CommandLineChoice::Mode::install:
                setApplicationReturnValue (runScriptedMode (choice, getApplicationName(), installerFolder(), stdout));
                quit();
                return;
            case CommandLineChoice::Mode::window:
                mainWindow.reset();
                mainWindow = std::make_unique<Window>();
                return;
        }
    }

    // Deletes the window and its view while JUCE is still up. The view owns the Worker, whose
    // destructor waits, so closing during a copy holds this call until the current group is done.
    void shutdown() override { mainWindow.reset(); }

private:
    std::unique_ptr<Window> mainWindow;
};
} // namespace

START_JUCE_APPLICATION (App)

// The ORVANE Installer: copies the family's bundles and the standalone key
// finder from its download folder, in its window or from the command line.

#include "InstallPaths.h"
#include "InstallerModes.h"
#include "InstallerView.h"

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
        setContentOwned (new InstallerView(), true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    ~Window() override = default;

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
        const auto choice = parseCommandLine (commandLine);
        if (choice.mode != CommandLineChoice::Mode::window)
        {
            instanceLock = enterInstanceLock (getApplicationName());
            if (instanceLock == nullptr)
            {
                std::printf ("%s\n", alreadyRunningText);
                std::fflush (stdout);
                setApplicationReturnValue (1);
                quit();
                return;
            }
        }

        switch (choice.mode)
        {
            case CommandLineChoice::Mode::snapshot:
            {
                const auto file = snapshotFileFor (choice.snapshotPath);
                if (!runSnapshotMode (file, choice.knobCount))
                {
                    std::printf ("%s\n", snapshotFailedText (file, choice.snapshotPath).toRawUTF8());
                    std::fflush (stdout);
                    setApplicationReturnValue (1);
                }
                quit();
                return;
            }
            case CommandLineChoice::Mode::install:
                setApplicationReturnValue (runInstallMode (installerFolder(), stdout));
                quit();
                return;
            case CommandLineChoice::Mode::window:
                mainWindow.reset();
                mainWindow = std::make_unique<Window>();
                return;
        }
    }

    void shutdown() override { mainWindow.reset(); }

private:
    std::unique_ptr<juce::InterProcessLock> instanceLock;
    std::unique_ptr<Window> mainWindow;
};
} // namespace

START_JUCE_APPLICATION (App)

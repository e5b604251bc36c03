// Nubrel's editor in a real window of a real display (Xvfb in CI), opened
// by a VST3 host while audio keeps running.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the plug-in's audio on its own thread, as a host's audio thread does. */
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
            double phase = 0.0;
            while (! stop.load())
            {
                for (int i = 0; i < 512; ++i, phase += 0.06)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, 0.4f * (float) std::sin (phase));
                plugin.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            broken.store (true);
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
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
} // namespace

TEST (EditorWindowTest, NubrelOpensItsBoardInAWindowAndClosesCleanly)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";

    orvane::TestHost host;
    juce::String error;
    auto plugin = host.load ("Nubrel", 48000.0, 512, &error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());

    AudioThread audio (*plugin);
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // The frame opens at 0.84 of its design size.
        EXPECT_GT (editor->getWidth(), 800);
        EXPECT_LT (editor->getWidth(), 1100);

        juce::DocumentWindow window ("ORVANE Nubrel", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        window.toFront (true);
        pump (1500);
        EXPECT_TRUE (window.isOnDesktop());
        EXPECT_TRUE (window.isShowing());

        // A screenshot of the screen, taken from outside.
        const auto shot = juce::File (ORVANE_TEST_OUTPUT_DIR).getChildFile ("board/nubrel-window.png");
        shot.getParentDirectory().createDirectory();
        shot.deleteFile();
        juce::ChildProcess import;
        ASSERT_TRUE (import.start (juce::StringArray{"import", "-window", "root", shot.getFullPathName()}));
        import.waitForProcessToFinish (20000);
        ASSERT_TRUE (shot.existsAsFile());

        // The board is up: a pink body inside the window.
        const auto image = juce::ImageFileFormat::loadFrom (shot);
        ASSERT_TRUE (image.isValid());
        const auto topLeft = editor->getScreenPosition();
        int pink = 0;
        for (int y = 0; y < editor->getHeight(); y += 7)
            for (int x = 0; x < editor->getWidth(); x += 7)
            {
                const auto c = image.getPixelAt (topLeft.x + x, topLeft.y + y);
                pink += (c.getRed() > 200 && c.getBlue() > 120 && c.getGreen() < 190) ? 1 : 0;
            }
        EXPECT_GT (pink, 500);

        const int before = audio.blocks.load();
        pump (300);
        EXPECT_GT (audio.blocks.load(), before);

        window.setVisible (false);
        window.clearContentComponent();
        editor.reset();
    }

    // The editor is gone; the audio runs on.
    const int afterClose = audio.blocks.load();
    pump (300);
    EXPECT_GT (audio.blocks.load(), afterClose);
    EXPECT_FALSE (audio.broken.load());
}

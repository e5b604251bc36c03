// Every shipped plug-in's editor in a real window of a real display (Xvfb in
// CI), opened by a VST3 host while audio keeps running. One window at a time,
// in one process; a screenshot of each is kept for review.
#include "HostLoop.h"
#include "ScreenCapture.h"
#include "TestHost.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <set>
#include <thread>

namespace
{
using orvane::hostloop::pump;

/** Blocks twice as fast as real time, so audio visibly goes on. */
struct AudioThread : orvane::hostloop::AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& p)
        : orvane::hostloop::AudioThread (p, std::chrono::milliseconds (5))
    {
    }
};

struct Product
{
    const char* className;
    const char* fileName;
    // The first two colours of the product's palette: the board's two halves.
    uint32_t left, right;
};

const Product products[] = {
    {"Wendro", "wendro", 0xFFFFF0C8, 0xFFFFB8D9},
    {"Nubrel", "nubrel", 0xFFFF1F8F, 0xFFFF5CB8},
    {"Krevin", "krevin", 0xFF57C22A, 0xFFA6E84A},
    {"Doskel", "doskel", 0xFFFF7A00, 0xFFFFA63D},
    {"Pirrow", "pirrow", 0xFFFF4F7B, 0xFF3ED16B},
    {"Lunvik", "lunvik", 0xFFF2B35E, 0xFFFFDCA0},
    {"Marnet", "marnet", 0xFFFFD400, 0xFFFFF27A},
    {"Hobrin", "hobrin", 0xFFFF3B5C, 0xFFF4F4F4},
    {"Yarrel", "yarrel", 0xFF6A1FE0, 0xFF9D5CFF},
    {"Jaskow", "jaskow", 0xFF1F5BFF, 0xFF2FB7FF},
    {"Vorrin", "vorrin", 0xFFFF9AD5, 0xFF9FDCFF},
    {"Tamsel", "tamsel", 0xFF9FE03A, 0xFF6CC72A},
};

/** The board paints its halves in palette colours lifted towards paper. */
juce::Colour bodyColour (uint32_t argb)
{
    return juce::Colour (argb).interpolatedWith (juce::Colour (0xfffff2f8), 0.3f);
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

void openAndClose (orvane::TestHost& host, const Product& product)
{
    juce::String error;
    auto plugin = host.load (product.className, 48000.0, 512, &error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());

    AudioThread audio (*plugin);
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // The frame opens scaled down from its design size, never wider than 1040.
        EXPECT_GT (editor->getWidth(), 500);
        EXPECT_LE (editor->getWidth(), 1040);
        EXPECT_GT (editor->getHeight(), 350);

        juce::DocumentWindow window (juce::String ("ORVANE ") + product.className, juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        window.toFront (true);
        pump (1500);
        ASSERT_TRUE (window.isOnDesktop());
        EXPECT_TRUE (window.isShowing());

        // The native window's client area is exactly the editor.
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        EXPECT_EQ (peer->getBounds().getWidth(), editor->getWidth());
        EXPECT_EQ (peer->getBounds().getHeight(), editor->getHeight());
        const auto area = editor->getScreenBounds();
        const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (display, nullptr);
        ASSERT_TRUE (display->totalArea.contains (area)) << area.toString();

        const auto image = orvane::test::captureScreen (area);
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getBounds(), area.withZeroOrigin());
        const auto shot = juce::File (ORVANE_TEST_OUTPUT_DIR).getChildFile (juce::String ("board/") + product.fileName + "-window.png");
        orvane::test::makeFolder (shot.getParentDirectory());
        shot.deleteFile();
        {
            juce::FileOutputStream out (shot);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }

        // Painted, not blank: many colours, and both body halves in the
        // product's own colours.
        const auto left = bodyColour (product.left), right = bodyColour (product.right);
        std::set<uint32_t> colours;
        int onLeft = 0, onRight = 0, samples = 0;
        for (int y = 0; y < image.getHeight(); y += 7)
            for (int x = 0; x < image.getWidth(); x += 7, ++samples)
            {
                const auto c = image.getPixelAt (x, y);
                colours.insert (c.getARGB() & 0xf0f0f0u);
                onLeft += near (c, left, 24) ? 1 : 0;
                onRight += near (c, right, 24) ? 1 : 0;
            }
        EXPECT_GT (colours.size(), 40u);
        EXPECT_GT (onLeft, samples / 25) << "of " << samples;
        EXPECT_GT (onRight, samples / 25) << "of " << samples;

        // The plug-in's view fills the window: no unpainted strip at the
        // right or bottom edge.
        int blackEdge = 0, edge = 0;
        for (int x = 0; x < image.getWidth(); ++x, ++edge)
            blackEdge += image.getPixelAt (x, image.getHeight() - 1).getARGB() == 0xff000000u ? 1 : 0;
        for (int y = 0; y < image.getHeight(); ++y, ++edge)
            blackEdge += image.getPixelAt (image.getWidth() - 1, y).getARGB() == 0xff000000u ? 1 : 0;
        EXPECT_LT (blackEdge, edge / 10);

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
} // namespace

TEST (EditorWindowTest, EveryPluginOpensItsBoardInAWindowAndClosesCleanly)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";

    orvane::TestHost host;
    for (const auto& product : products)
    {
        SCOPED_TRACE (product.className);
        openAndClose (host, product);
    }
}

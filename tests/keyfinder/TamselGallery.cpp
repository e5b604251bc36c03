// Renders the key finder's board in its typical states into one PNG sheet
// under the test output folder, for a person to look at.
#include "TamselTestSupport.h"

#include "editor/FramedEditor.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{
using namespace orvane::test;

// Gathers labelled pictures and stacks them in the order they were added, each under its own
// caption line, into a single image.
class Sheet
{
public:
    // Copying a juce::Image shares its pixels, so a picture should not be drawn on again once it
    // has been added.
    void add (const juce::String& label, const juce::Image& tile) { tiles.push_back ({label, tile}); }

    juce::File save (const juce::File& file) const
    {
        // The image needs its final size before anything is drawn, hence a first pass over the
        // tiles. Starting from 1 keeps the size valid with no tiles. A single 920 x 620 tile gives
        // 920 x 643: 620, the caption's 22 and the initial 1.
        int w = 1, h = 1;
        for (const auto& t : tiles)
        {
            w = juce::jmax (w, t.image.getWidth());
            h += t.image.getHeight() + labelHeight;
        }
        juce::Image sheet (juce::Image::ARGB, w, h, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff202020));
        int y = 0;
        for (const auto& t : tiles)
        {
            g.setColour (juce::Colours::white);
            g.setFont (14.0f);
            g.drawText (t.label, 6, y, w - 12, labelHeight, juce::Justification::centredLeft);
            g.drawImageAt (t.image, 0, y + labelHeight);
            // This must advance by the same amount as the height sum above, or the last tiles
            // would run off the sheet.
            y += t.image.getHeight() + labelHeight;
        }
        return savePng (sheet, file);
    }

private:
    static constexpr int labelHeight = 22;
    struct Tile
    {
        juce::String label;
        juce::Image image;
    };
    std::vector<Tile> tiles;
};

TEST (TamselGallery, BoardStates)
{
    // Nothing here deletes this folder, so the sheet stays on disk after the run.
    const auto folder = outputFolder ("gallery");
    Sheet sheet;

    {
        Tamsel processor;
        TamselBoard board (processor);
        sheet.add ("fresh", render (board));

        click (board.getListenButton());
        // The picture is taken after a tick, because the button and status line pick up the click
        // there.
        board.timerCallback();
        sheet.add ("listening, nothing heard yet", render (board));

        listenToChord (processor, 8.0);
        board.timerCallback();
        sheet.add ("listening to a C major triad", render (board));

        click (board.getListenButton());
        board.timerCallback();
        sheet.add ("held", render (board));

        // Replaces the held result directly, with no audio involved. The five probabilities add up
        // to 1.
        board.showResult (scriptedResult ({0.873, 0.06, 0.04, 0.026, 0.001}, -3.25));
        sheet.add ("scripted ranking, tuning -3.25 c", render (board));

        const auto wav = writeChordWav (folder.getChildFile ("triad.wav"), 10.0);
        board.filesDropped ({wav.getFullPathName()}, 0, 0);
        board.timerCallback();
        sheet.add ("dropped file, analysis running (no ranking yet)", render (board));
        // A failed assertion leaves the test at once, so no sheet is written in that case.
        ASSERT_TRUE (waitForFile (board));
        sheet.add ("dropped file analysed", render (board));

        const auto junk = folder.getChildFile ("memo.m4a");
        junk.replaceWithText ("no audio");
        board.filesDropped ({junk.getFullPathName()}, 0, 0);
        ASSERT_TRUE (waitForFile (board));
        sheet.add ("unreadable file", render (board));
    }

    {
        // A new processor gives the editor a fresh state, untouched by the listening and drops
        // above.
        Tamsel processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        sheet.add ("editor at its opening size", editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f));
    }

    const auto file = sheet.save (folder.getChildFile ("tamsel-board.png"));
    EXPECT_TRUE (file.existsAsFile());
    // Prints the full path so that the sheet can be found and opened.
    std::cout << "gallery: " << file.getFullPathName() << std::endl;
}

} // namespace
} // namespace orvane

// Renders every editor and screen in its typical states into PNG sheets
// under the test output folder, for a person to look at.
#include "BoardFixture.h"

#include "Nubrel.h"
#include "board/OrvaneBoard.h"
#include "editor/FramedEditor.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::TestProcessor;

namespace
{
/** Stacks labelled tiles into one image. */
class Sheet
{
public:
    void add (const juce::String& label, const juce::Image& tile)
    {
        tiles.push_back ({label, tile});
    }

    // As wide as the widest tile and as tall as all tiles with their label strips: two tiles of
    // 980 x 650 give 980 x 1344. The size is at least 1 x 1, so an empty sheet still gets a valid
    // image.
    juce::File save (const juce::String& name) const
    {
        int w = 0, h = 0;
        for (const auto& t : tiles)
        {
            w = juce::jmax (w, t.image.getWidth());
            h += t.image.getHeight() + labelHeight;
        }
        juce::Image sheet (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff202020));
        int y = 0;
        for (const auto& t : tiles)
        {
            g.setColour (juce::Colours::white);
            g.setFont (14.0f);
            g.drawText (t.label, 6, y, w - 12, labelHeight, juce::Justification::centredLeft);
            g.drawImageAt (t.image, 0, y + labelHeight);
            y += t.image.getHeight() + labelHeight;
        }
        return test::savePng (sheet, "board/" + name + ".png");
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

OrvaneBoard& boardOf (juce::AudioProcessorEditor& editor)
{
    return *dynamic_cast<OrvaneBoard*> (dynamic_cast<FramedEditor&> (editor).getBoard());
}

// Steps the display and the board by hand, since these tests pump no messages. The display gets
// several ticks, so that a reading with inertia can move towards its value; the board's own
// refresh follows once.
void settle (OrvaneBoard& board, int ticks = 12)
{
    for (int i = 0; i < ticks; ++i)
        board.getDisplay()->tick();
    board.timerCallback();
}

/** The editor at the frame's opening scale and at scale 1.0. */
void addEditor (Sheet& sheet, const juce::String& label, juce::AudioProcessorEditor& editor)
{
    auto& framed = dynamic_cast<FramedEditor&> (editor);
    // Remembered so that the next call on the same editor starts from the opening scale again, as
    // the Nubrel test needs for its second state.
    const auto opening = framed.getBounds();
    sheet.add (label + " at the opening scale", test::render (framed));
    framed.setSize (framed.getDesignWidth(), framed.getDesignHeight());
    sheet.add (label + " at scale 1.0", test::render (framed));
    framed.setBounds (opening);
}

// Peaks are taken as linear gain, and the right channel gets 70 percent so that the two bars of a
// meter differ. An input of 0.5 is about -6 dB left and, at 0.35, about -9 dB right.
void setPeaks (OrvaneProcessor& p, float in, float out)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        p.inputPeaks[(size_t) ch].store (in * (ch == 0 ? 1.0f : 0.7f));
        p.outputPeaks[(size_t) ch].store (out * (ch == 0 ? 1.0f : 0.7f));
    }
}
} // namespace

TEST (BoardGallery, NubrelEditor)
{
    Nubrel nubrel;
    // Gives the displays a sample rate without the rest of prepareToPlay; it matches the rate
    // passed to fillScope.
    nubrel.setRateAndBufferSizeDetails (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (nubrel.createEditor());
    auto& board = boardOf (*editor);
    Sheet sheet;

    settle (board);
    addEditor (sheet, "Nubrel, silence", *editor);

    test::fillScope (nubrel, 1000.0, 48000.0, 0.5f, 1.0f);
    setPeaks (nubrel, 0.5f, 0.35f);
    for (int i = 0; i < 6; ++i)
        nubrel.moduleMeters[(size_t) i].store (2.0f + 2.0f * (float) i);
    settle (board);
    addEditor (sheet, "Nubrel, 1 kHz sine at -6 dB, meters 2..12", *editor);

    EXPECT_TRUE (sheet.save ("nubrel-editor").existsAsFile());
}

TEST (BoardGallery, EditorsOfEveryDisplayKind)
{
    const std::pair<DisplayKind, const char*> kinds[] = {
        {DisplayKind::curve, "curve"},
        {DisplayKind::scope, "scope"},
        {DisplayKind::vu, "vu"},
        {DisplayKind::rider, "rider"},
        {DisplayKind::rack, "rack"}};
    for (const auto& [kind, name] : kinds)
    {
        // Declared before the processor and the editor, so that it is destroyed after both.
        const auto spec = test::makeDisplaySpec (kind);
        TestProcessor p (spec);
        p.setRateAndBufferSizeDetails (48000.0, 512);
        // Swings between -6 and +6 dB along a logarithmic frequency axis; from 20 Hz to 20 kHz
        // ln(hz) grows by about 6.9, a little more than one full wave.
        p.response = [] (double hz)
        { return 6.0 * std::sin (std::log (hz)); };
        p.splits = {396.0, 963.0, 3960.0};
        test::fillScope (p, 440.0, 48000.0, 0.6f, 0.8f);
        setPeaks (p, 0.8f, 0.5f);
        // The meter slots mean different things per kind: slot 0 is a correlation within -1 to +1
        // for scope, and slot 1 is a level in dB for rider.
        p.moduleMeters[0].store (kind == DisplayKind::scope ? 0.62f : 6.0f);
        p.moduleMeters[1].store (kind == DisplayKind::rider ? -20.0f : 3.0f);
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        settle (boardOf (*editor));
        Sheet sheet;
        addEditor (sheet, juce::String ("Test specification, ") + name, *editor);
        EXPECT_TRUE (sheet.save (juce::String ("editor-") + name).existsAsFile());
    }
}

// Renders the display alone, without board or frame. Each kind has its own block with a fresh
// specification, processor and board, so no state carries over between sheets.
TEST (BoardGallery, ScreensInTheirStates)
{
    const auto screenOf = [] (OrvaneBoard& b)
    { return test::render (*b.getDisplay()); };

    {
        const auto spec = test::makeDisplaySpec (DisplayKind::curve);
        TestProcessor p (spec);
        p.setRateAndBufferSizeDetails (48000.0, 512);
        OrvaneBoard board (p);
        Sheet sheet;
        sheet.add ("curve: silence", screenOf (board));
        test::fillScope (p, 1000.0, 48000.0, 1.0f, 1.0f);
        for (int i = 0; i < 4; ++i)
            p.moduleMeters[(size_t) i].store (3.0f * (float) (i + 1));
        settle (board, 1);
        sheet.add ("curve: full-scale 1 kHz sine, band bars 3/6/9/12 dB", screenOf (board));
        p.response = [] (double hz)
        { return hz < 1000.0 ? 40.0 : -40.0; };
        p.splits = {250.0, 2500.0, 8000.0};
        sheet.add ("curve: response +40 / -40 dB (drawn clamped), three splits", screenOf (board));
        for (int j = 0; j < OrvaneProcessor::noiseCurvePoints; ++j)
            p.noiseCurve[(size_t) j].store (-70.0f + 10.0f * std::sin ((float) j * 0.1f));
        // Set after the points are written, so the flag stands for a complete curve.
        p.noiseCurveReady.store (true);
        sheet.add ("curve: noise floor and response", screenOf (board));
        EXPECT_TRUE (sheet.save ("screens-curve").existsAsFile());
    }
    {
        const auto spec = test::makeDisplaySpec (DisplayKind::scope);
        TestProcessor p (spec);
        OrvaneBoard board (p);
        Sheet sheet;
        sheet.add ("scope: silence", screenOf (board));
        // At 48 kHz one period of 187.5 Hz is exactly 256 samples, so the ring holds whole periods
        // if its size is a multiple of 256.
        test::fillScope (p, 187.5, 48000.0, 0.9f, 1.0f);
        p.moduleMeters[0].store (1.0f);
        sheet.add ("scope: mono, correlation +1", screenOf (board));
        test::fillScope (p, 187.5, 48000.0, 0.9f, -1.0f);
        p.moduleMeters[0].store (-1.0f);
        sheet.add ("scope: inverted right, correlation -1", screenOf (board));
        // The correlation is stored by hand and does not follow from the ring contents.
        test::fillScope (p, 187.5, 48000.0, 0.9f, 0.0f);
        p.moduleMeters[0].store (-0.35f);
        sheet.add ("scope: left only, correlation -0.35", screenOf (board));
        EXPECT_TRUE (sheet.save ("screens-scope").existsAsFile());
    }
    {
        const auto spec = test::makeDisplaySpec (DisplayKind::vu);
        TestProcessor p (spec);
        OrvaneBoard board (p);
        Sheet sheet;
        for (const float db : {0.0f, 3.0f, 10.0f, 20.0f})
        {
            p.moduleMeters[0].store (db);
            p.moduleMeters[1].store (-db / 2.0f);
            // The same board serves all four readings, so each one starts from the last and gets
            // 30 ticks to travel, against 12 by default.
            settle (board, 30);
            sheet.add ("vu: " + juce::String (db, 0) + " dB reduction", screenOf (board));
        }
        EXPECT_TRUE (sheet.save ("screens-vu").existsAsFile());
    }
    {
        const auto spec = test::makeDisplaySpec (DisplayKind::rider);
        TestProcessor p (spec);
        OrvaneBoard board (p);
        Sheet sheet;
        sheet.add ("rider: silence", screenOf (board));
        for (int i = 0; i < 240; ++i)
        {
            // The level swings between -27 and -9 dB, a bit over two and a half times in 240
            // ticks. The gain below mirrors it about -18: a level of -9 gives -9 and one of -27
            // gives +9, so the limit of 12 is not reached.
            const float level = -18.0f + 9.0f * std::sin ((float) i * 0.07f);
            p.moduleMeters[1].store (level);
            p.moduleMeters[0].store (juce::jlimit (-12.0f, 12.0f, -18.0f - level));
            // One tick per stored pair, so that the display sees the whole course rather than the
            // last value.
            board.getDisplay()->tick();
        }
        sheet.add ("rider: riding a level swinging round -18 dB", screenOf (board));
        EXPECT_TRUE (sheet.save ("screens-rider").existsAsFile());
    }
    {
        const auto spec = test::makeDisplaySpec (DisplayKind::rack);
        TestProcessor p (spec);
        OrvaneBoard board (p);
        Sheet sheet;
        for (int k = 0; k < 6; ++k)
            p.moduleMeters[(size_t) k].store (-1.5f * (float) k);
        sheet.add ("rack: all layers on", screenOf (board));
        // The six switches come first in a rack specification, so index 1 is on2 and index 4 is
        // on5.
        p.paramValues[1]->store (0.0f);
        p.paramValues[4]->store (0.0f);
        sheet.add ("rack: layers 2 and 5 off", screenOf (board));
        EXPECT_TRUE (sheet.save ("screens-rack").existsAsFile());
    }
}

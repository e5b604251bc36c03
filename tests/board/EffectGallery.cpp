// One effect's editor, built by the plug-in's own factory, at its opening
// scale and at scale 1.0 in three states (silence, playing, sprinkled),
// saved as a PNG sheet; probes check that the screen and the level meters
// sit where the layout puts them. Compiled once per effect.
#include "BoardFixture.h"

#include "SprinkleReport.h"
#include "board/OrvaneBoard.h"
#include "editor/FramedEditor.h"

#include <gtest/gtest.h>

#include <cmath>

// Declared by hand because the plug-in itself defines this factory. The caller owns the raw
// pointer it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using namespace orvane;

namespace
{
// Collects labelled renders and stacks them top to bottom in the order they were added, each under
// its own label strip.
class Sheet
{
public:
    void add (const juce::String& label, const juce::Image& tile) { tiles.push_back ({label, tile}); }

    juce::File save (const juce::String& name) const
    {
        // Both sizes start at 1 so that a sheet with no tiles is still a valid image. Two tiles
        // 100 and 200 high give h = 1 + 122 + 222 = 345, which leaves one spare row at the bottom.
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

// The largest difference in one colour channel, with alpha ignored: (16, 32, 48) against (20, 32,
// 47) gives 4. One strongly changed channel is enough to pass a threshold, where an average would
// dilute it.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

void setPeaks (OrvaneProcessor& p, float level)
{
    // Peaks are linear gains, so a level of 1.0 stands for 0 dB.
    for (auto* peaks : {&p.inputPeaks, &p.outputPeaks})
        for (auto& peak : *peaks)
            peak.store (level);
}

/** Meters as a playing track would leave them, by display kind. */
void setPlayingMeters (OrvaneProcessor& p)
{
    const auto kind = p.getSpec().displayKind;
    // The meaning of a slot depends on the screen. Slot 0 is a correlation on the scope, hence
    // 0.62 instead of 3 dB, and slot 1 is a level on the rider, hence -20 dB instead of a positive
    // amount.
    const float meters[6] = {kind == DisplayKind::scope ? 0.62f : 3.0f, kind == DisplayKind::rider ? -20.0f : 6.0f, 9.0f, 12.0f, 4.0f, 0.8f};
    for (size_t i = 0; i < 6; ++i)
        p.moduleMeters[i].store (meters[i]);
    if (p.getSpec().slug == "hobrin")
    {
        for (int j = 0; j < OrvaneProcessor::noiseCurvePoints; ++j)
            p.noiseCurve[(size_t) j].store (-70.0f + 10.0f * std::sin ((float) j * 0.1f));
        // Raised after the points are stored, so the curve is complete by the time it is marked
        // ready. The points swing between -80 and -60.
        p.noiseCurveReady.store (true);
    }
}

// A made-up listening result with equal energy in every band and levels in a plausible order:
// noise, then quiet, median and loud. Being constant, it gives the same sprinkle on each run.
SprinkleReport heardReport()
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (1.0e-6);
    r.secondsHeard = 6.0;
    r.levelDb = -14.0;
    r.quietDb = -24.0;
    r.medianDb = -16.0;
    r.loudDb = -10.0;
    r.noiseDb = -60.0;
    r.sibilanceDb = -30.0;
    return r;
}

// Stands in for the timers, which do not fire here because no message loop runs. Thirty ticks are
// about one second at 33 ms, enough for a needle that halves its gap per tick to arrive. The
// board's own callback comes last, after the screen has settled.
void settle (OrvaneBoard& board)
{
    for (int i = 0; i < 30; ++i)
        board.getDisplay()->tick();
    board.timerCallback();
}
} // namespace

TEST (ORVANE_GALLERY_SUITE, EditorAtBothScalesInItsStates)
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto* processor = dynamic_cast<OrvaneProcessor*> (plugin.get());
    ASSERT_NE (processor, nullptr);
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    const auto slug = processor->getSpec().slug;

    // Declared after the plug-in, so it is destroyed first, while its processor still exists.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto& framed = dynamic_cast<FramedEditor&> (*editor);
    auto& board = *dynamic_cast<OrvaneBoard*> (framed.getBoard());
    const int W = board.getWidth();

    // The frame opens at min (1040 / design width, 0.84) of its design size.
    const double s0 = juce::jmin (1040.0 / framed.getDesignWidth(), 0.84);
    // The 1040 limit wins once the design is wider than about 1238. A design width of 1300 gives a
    // scale of 0.8 and a frame of 1040, while 1200 keeps 0.84 and gives 1008.
    EXPECT_EQ (framed.getWidth(), juce::roundToInt (framed.getDesignWidth() * s0));
    EXPECT_EQ (framed.getHeight(), juce::roundToInt (framed.getDesignHeight() * s0));
    const auto opening = framed.getBounds();

    Sheet sheet;
    juce::Image unlitAtOne, litAtOne, unlitOpening, litOpening, litScreen;
    // Renders the current state at both sizes and leaves the frame at scale 1.0. A null pointer
    // means that the render goes to the sheet but is not kept for the probes.
    auto addBoth = [&] (const juce::String& state, juce::Image* opened, juce::Image* atOne)
    {
        framed.setBounds (opening);
        const auto a = test::render (framed);
        sheet.add (slug + ", " + state + ", at the opening scale", a);
        framed.setSize (framed.getDesignWidth(), framed.getDesignHeight());
        const auto b = test::render (framed);
        sheet.add (slug + ", " + state + ", at scale 1.0", b);
        if (opened != nullptr)
            *opened = a;
        if (atOne != nullptr)
            *atOne = b;
    };

    settle (board);
    // Has to come before signal and peaks are stored, since these two renders are the baseline for
    // the meter probes.
    addBoth ("silence", &unlitOpening, &unlitAtOne);

    test::fillScope (*processor, 1000.0, 48000.0, 0.5f, 0.7f);
    setPeaks (*processor, 1.0f);
    setPlayingMeters (*processor);
    settle (board);
    addBoth ("playing, peaks at 0 dB", &litOpening, &litAtOne);
    auto* display = board.getDisplay();
    ASSERT_NE (display, nullptr);
    // No tick lies between this render and litAtOne, so both show the same state and can be
    // compared pixel by pixel.
    litScreen = test::render (*display);

    if (processor->getSpec().displayKind == DisplayKind::rack)
    {
        for (const auto* id : {"on2", "on5"})
            processor->parameters.getParameter (id)->setValueNotifyingHost (0.0f);
        settle (board);
        addBoth ("layers 2 and 5 off", nullptr, nullptr);
    }

    // Comes after the renders that the probes use, so whatever the sprinkle changes cannot reach
    // them.
    processor->applySprinkle (heardReport());
    settle (board);
    addBoth ("sprinkled", nullptr, nullptr);
    EXPECT_TRUE (sheet.save (slug + "-editor").existsAsFile());

    // At scale 1.0 the board sits at (26, 20); its screen fills (80, 146, W - 160, 206).
    framed.setSize (framed.getDesignWidth(), framed.getDesignHeight());
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (80, 146, W - 160, 206));
    // Three points run along the diagonal, the outer two 12 px in from the screen's corners, and
    // one lies low on the left. The point (12, 12) is read at (118, 178) in the editor.
    for (const auto& [dx, dy] : {std::pair{12, 12}, {(W - 160) / 2, 103}, {W - 172, 194}, {40, 150}})
    {
        SCOPED_TRACE (juce::String (dx) + ", " + juce::String (dy));
        EXPECT_LE (channelDistance (litAtOne.getPixelAt (26 + 80 + dx, 20 + 146 + dy), litScreen.getPixelAt (dx, dy)), 3);
    }

    // Dot 12 of each meter's left bar, the first yellow one, lights at 0 dB:
    // the in meter's at (40.7, 193.7), the out meter's 61.3 pixels from the
    // board's right edge; the chrome just outside the housings does not change.
    struct Probe
    {
        // In board pixels at scale 1.0, before the frame's offset and the opening scale are
        // applied.
        float x, y;
        bool changes;
    };
    const Probe probes[] = {
        {40.7f, 193.7f, true},
        {(float) W - 61.3f, 193.7f, true},
        {42.3f, 170.7f, true},
        {40.7f, 163.0f, false},
        {24.0f, 331.3f, false},
        {(float) W - 24.0f, 331.3f, false},
        {(float) W / 2.0f, 372.0f, false},
    };
    for (const auto& p : probes)
    {
        SCOPED_TRACE (juce::String (p.x) + ", " + juce::String (p.y));
        const int x1 = juce::roundToInt (26.0f + p.x), y1 = juce::roundToInt (20.0f + p.y);
        const int d1 = channelDistance (litAtOne.getPixelAt (x1, y1), unlitAtOne.getPixelAt (x1, y1));
        const float s = (float) opening.getWidth() / (float) framed.getDesignWidth();
        // The offset scales along with the board, so it is added before multiplying. At a scale of
        // 0.8 the first probe, (67, 214) at full size, is read at (53, 171).
        const int x0 = juce::roundToInt ((26.0f + p.x) * s), y0 = juce::roundToInt ((20.0f + p.y) * s);
        const int d0 = channelDistance (litOpening.getPixelAt (x0, y0), unlitOpening.getPixelAt (x0, y0));
        if (p.changes)
        {
            EXPECT_GT (d1, 60);
            // Lower than at full size, because a smaller dot blends more with its surroundings.
            EXPECT_GT (d0, 40);
        }
        else
        {
            EXPECT_LE (d1, 2);
            EXPECT_LE (d0, 2);
        }
    }
}

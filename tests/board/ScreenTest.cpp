/*
 * Drives the five kinds of screen from a test processor and checks both their internal state and
 * the pixels they paint. A test stores meters, split frequencies, parameters or scope samples in
 * the processor, advances the screen by hand with tick or catchUp where it has motion, and then
 * reads its getters or renders it to an image. Most pixel checks compare two renders that differ
 * in one input, so the fixed artwork cancels out. The processor is declared before its screen in
 * each test, because the screen keeps reading from it.
 */
#include "BoardFixture.h"

#include "board/OrvaneBoard.h"
#include "screens/CurveDisplay.h"
#include "screens/RackDisplay.h"
#include "screens/RiderDisplay.h"
#include "screens/ScopeDisplay.h"
#include "screens/VUDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;
using orvane::test::TestProcessor;

namespace
{
// Mirrors the spectrum's 160 logarithmic bands from 20 Hz to 20 kHz, a ratio of 1000. For 1000 Hz,
// 160 * ln 50 / ln 1000 = 90.6, so band 90. Frequencies have to stay at or above 20 Hz and below
// 20 kHz: 20 kHz itself gives 160, one past the last band.
int bandOf (double hz)
{
    return (int) std::floor (160.0 * std::log (hz / 20.0) / std::log (1000.0));
}

// The default size matters: the pixel positions in the tests below are worked out for 820 x 206.
template <typename Screen>
std::unique_ptr<Screen> makeScreen (OrvaneProcessor& p, int w = 820, int h = 206)
{
    auto s = std::make_unique<Screen> (p);
    s->stopTimer(); // ticks are driven by the test
    s->setSize (w, h);
    return s;
}

/** Pixels where two renders of the same size differ by more than a little. */
std::vector<juce::Point<int>> differences (const juce::Image& a, const juce::Image& b)
{
    std::vector<juce::Point<int>> out;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // Sums the three channels, so a change of 8 in each (24) is still ignored and one of 9
            // in each (27) counts. This keeps faint blending at edges out of the result.
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 24)
                out.push_back ({x, y});
        }
    return out;
}
} // namespace

//==============================================================================
TEST (CurveDisplayTest, SpectrumRisesAtOnceAndFallsByAFixedStep)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::curve);
    TestProcessor p (spec);
    p.setRateAndBufferSizeDetails (48000.0, 512);
    auto screen = makeScreen<CurveDisplay> (p);

    for (const float v : screen->getSpectrumDb())
        ASSERT_EQ (v, -120.0f);
    screen->tick();
    // With an empty ring the band drops one 1.2 dB step from its starting value, so -120 is where
    // it begins and not its floor.
    EXPECT_FLOAT_EQ (screen->getSpectrumDb()[40], -121.2f);

    // A full-scale sine on bin 100 reads about 0 dB in its band.
    const double hz = 100.0 * 48000.0 / 4096.0;
    // At 48 kHz this is 1171.875 Hz, exactly 100 cycles in 4096 samples, so the tone sits on the
    // centre of its bin and reads its full level. It falls in band 94.
    test::fillScope (p, hz, 48000.0, 1.0f, 1.0f);
    // A single tick has to lift the band all the way, since the rise is not smoothed.
    screen->tick();
    const int band = bandOf (hz);
    EXPECT_NEAR (screen->getSpectrumDb()[(size_t) band], 0.0f, 0.05f);
    EXPECT_LT (screen->getSpectrumDb()[20], -80.0f);

    // It stops: 1.2 dB per tick, 36 dB in thirty ticks.
    test::fillScope (p, hz, 48000.0, 0.0f, 0.0f);
    // Read after the ring is silenced but before the next tick, so that all thirty falling steps
    // are counted from here.
    const float start = screen->getSpectrumDb()[(size_t) band];
    for (int i = 0; i < 30; ++i)
        screen->tick();
    EXPECT_NEAR (screen->getSpectrumDb()[(size_t) band], start - 36.0f, 1e-3f);
}

TEST (CurveDisplayTest, BandsAboveNyquistDecayTowardsTheFloor)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::curve);
    TestProcessor p (spec);
    // Nyquist is now 16 kHz, while band 159 starts near 19.2 kHz and can receive no signal.
    p.setRateAndBufferSizeDetails (32000.0, 512);
    auto screen = makeScreen<CurveDisplay> (p);
    test::fillScope (p, 1000.0, 32000.0, 1.0f, 1.0f);
    // At 1.2 dB a tick the way from -120 to -240 takes 100 ticks. The other 100 show that the
    // value stays at the floor; without one it would reach -360.
    for (int i = 0; i < 200; ++i)
        screen->tick();
    EXPECT_FLOAT_EQ (screen->getSpectrumDb()[159], -240.0f);
    EXPECT_GT (screen->getSpectrumDb()[(size_t) bandOf (1000.0)], -3.0f);
}

TEST (CurveDisplayTest, ResponseCurveStopsBelowNyquistAndDrawsClamped)
{
    auto spec = test::makeDisplaySpec (DisplayKind::curve);
    spec.moduleNames.clear(); // no chips over the top line
    spec.curveBandCount = 0;
    TestProcessor p (spec);
    p.setRateAndBufferSizeDetails (32000.0, 512);
    // The same 40 dB at every frequency gives a flat line, so one column is enough to find it.
    p.response = [] (double)
    { return 40.0; };
    auto screen = makeScreen<CurveDisplay> (p);
    const auto high = test::render (*screen);
    // The highest frequency the screen asked for while painting: 15680 Hz, just under the 16 kHz
    // Nyquist limit, although the plot's axis goes on to 20 kHz.
    EXPECT_DOUBLE_EQ (p.highestResponseHz, 0.49 * 32000.0);

    // +40 dB is drawn on the +27 dB line (y = 16), -40 dB on the -27 dB line.
    const int plotH = 206 - 32;
    const int x = 300;
    const auto whiteAt = [&] (const juce::Image& im, int y)
    { return im.getPixelAt (x, y).getPerceivedBrightness() > 0.85f; };
    EXPECT_TRUE (whiteAt (high, 16));
    p.response = [] (double)
    { return -40.0; };
    const auto low = test::render (*screen);
    EXPECT_TRUE (whiteAt (low, 16 + plotH - 1));
    // The top row was white in the first render and is not now, so it was the curve that whitened
    // it and not fixed artwork.
    EXPECT_FALSE (whiteAt (low, 16));
}

TEST (CurveDisplayTest, MarkerStyleTradesSplitLinesForNumberedMarkers)
{
    auto spec = test::makeDisplaySpec (DisplayKind::curve);
    TestProcessor plain (spec);
    plain.splits = {396.0, 963.0, 3960.0};
    auto screen = makeScreen<CurveDisplay> (plain);
    const auto withLines = test::render (*screen);

    spec.markerStyle = true;
    TestProcessor marked (spec);
    marked.splits = plain.splits;
    auto markedScreen = makeScreen<CurveDisplay> (marked);
    // Rendered before a response is set, so no markers are drawn yet and the column at the split
    // shows only whether a dashed line is there.
    const auto noCurve = test::render (*markedScreen);
    marked.response = [] (double)
    { return 0.0; };
    const auto withMarkers = test::render (*markedScreen);

    // Dashed lines at the split frequencies, away from the 3-6-9 marks.
    const int x3960 = (int) (10.0f + 800.0f * (float) (std::log (3960.0 / 20.0) / std::log (1000.0)));
    // Counts bright rows among 80 in the column at x 622, where 3960 Hz falls on the plot. The
    // limit is well under 80 because a dashed line leaves gaps.
    int dashed = 0;
    for (int y = 20; y < 100; ++y)
        dashed += withLines.getPixelAt (x3960, y).getPerceivedBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (dashed, 10);
    int lineInMarked = 0;
    for (int y = 20; y < 100; ++y)
        lineInMarked += noCurve.getPixelAt (x3960, y).getPerceivedBrightness() > 0.6f ? 1 : 0;
    EXPECT_EQ (lineInMarked, 0);

    // With a response curve the marker badge sits on it, in palette colour 2.
    const int centreY = 16 + (206 - 32) / 2;
    // A response of 0 dB runs through the middle of the plot, y 103, so the badge is centred near
    // (622, 103) and this reads (618, 99).
    const auto marker = withMarkers.getPixelAt (x3960 - 4, centreY - 4);
    EXPECT_GT (marker.getGreen(), marker.getRed());
    EXPECT_GT (marker.getGreen(), 120);
}

TEST (CurveDisplayTest, BandRegionsHangFromTheZeroLineBetweenSplits)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::curve); // four bands
    TestProcessor p (spec);
    p.splits = {300.0, 3000.0, 10000.0};
    auto screen = makeScreen<CurveDisplay> (p);
    const auto setMeters = [&] (float db)
    {
        for (auto& m : p.moduleMeters)
            m.store (db);
    };
    // All meters at zero draw no bars, which makes this the baseline for every case below.
    setMeters (0.0f);
    const auto none = test::render (*screen);

    // plotH = 174: the bars start at y 103 and reach 87 * m / 27 below it.
    // Band 0 spans 20 Hz to the first split, band 3 the last split to 20 kHz
    // (x 730.7 .. 809).
    struct Case
    {
        float db;
        int y;
        bool tinted;
    };
    // A reduction of 24 dB reaches 87 * 24 / 27 = 77 px down, to y 180, so row 170 is tinted. One
    // of 12 dB ends near y 142, which tints row 130 but not 170. A negative value draws nothing,
    // and row 95 lies above the zero line.
    for (const auto c : {Case{24.0f, 170, true}, Case{40.0f, 170, true}, Case{12.0f, 130, true}, Case{12.0f, 170, false}, Case{-6.0f, 110, false}, Case{24.0f, 95, false}})
    {
        setMeters (c.db);
        const auto image = test::render (*screen);
        // One column in each band: with these splits the borders fall near x 324, 590 and 730.
        for (const int x : {100, 450, 660, 805})
            EXPECT_EQ (image.getPixelAt (x, c.y) != none.getPixelAt (x, c.y), c.tinted) << c.db << " dB at " << x << "," << c.y;
    }

    // A reduction beyond 24 dB draws as 24.
    setMeters (24.0f);
    const auto at24 = test::render (*screen);
    setMeters (40.0f);
    // Without the limit, 40 dB would reach y 232, far below the plot's bottom at 190. The chips at
    // the top still print the real number, so rows above 30 are left out.
    for (const auto& pt : differences (at24, test::render (*screen)))
        ASSERT_LT (pt.y, 30) << "only the chip texts may differ, not " << pt.x << "," << pt.y;
}

TEST (CurveDisplayTest, BandIndicesBeyondWhatExistsAreSafe)
{
    auto spec = test::makeDisplaySpec (DisplayKind::curve);
    // Nine bands and eight names against a single split frequency, so most band indices have no
    // split of their own.
    spec.curveBandCount = 9;
    spec.moduleNames = {"A", "B", "C", "D", "E", "F", "G", "H"};
    TestProcessor p (spec);
    p.splits = {500.0};
    for (auto& m : p.moduleMeters)
        m.store (12.0f);
    // Marked ready although the test stores no points, so that the noise curve is painted as well.
    p.noiseCurveReady.store (true);
    p.response = [] (double)
    { return 3.0; };
    auto screen = makeScreen<CurveDisplay> (p);
    // Finishing this render is the actual test; the width check only confirms that an image came
    // out.
    const auto image = test::render (*screen);
    EXPECT_EQ (image.getWidth(), 820);
}

TEST (ScreenSizesTest, DegenerateSizesPaintWithoutFault)
{
    for (const auto kind : {DisplayKind::curve, DisplayKind::scope, DisplayKind::vu, DisplayKind::rider, DisplayKind::rack})
    {
        const auto spec = test::makeDisplaySpec (kind);
        TestProcessor p (spec);
        p.response = [] (double)
        { return 1.0; };
        // Response, splits and noise curve are all present, so the optional parts of the curve
        // screen are painted at these sizes too.
        p.splits = {300.0, 3000.0};
        p.noiseCurveReady.store (true);
        OrvaneBoard board (p);
        auto* screen = board.getDisplay();
        ASSERT_NE (screen, nullptr);
        // Each size uses up the curve plot's margins, 20 px across and 32 px down, in at least one
        // direction. At 20 x 206 the plot is 0 wide, and at 820 x 10 it is -22 high.
        for (const auto size : {juce::Point<int> (1, 1), juce::Point<int> (20, 20), juce::Point<int> (20, 206), juce::Point<int> (820, 10)})
        {
            screen->setSize (size.x, size.y);
            const auto image = test::render (*screen);
            EXPECT_EQ (image.getWidth(), size.x);
        }
    }
}

//==============================================================================
TEST (ScopeDisplayTest, DotsFollowTheStereoPicture)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::scope);
    TestProcessor p (spec);
    auto screen = makeScreen<ScopeDisplay> (p);
    const auto empty = test::render (*screen);

    // S = 166, T = 20: the centre is (113, 103).
    const float cx = 113.0f, cy = 103.0f;
    struct Case
    {
        const char* name;
        float rightGain;
        float leftGain;
        std::function<float (float, float)> distance; // from the expected line
    };
    // Equal channels draw a vertical line, inverted ones a horizontal line, and left alone the
    // diagonal running up and to the left. Each function gives the distance at a right angle to
    // its line, hence the division by the square root of 2 for the diagonal.
    const Case cases[] = {
        {"mono", 1.0f, 1.0f, [] (float dx, float)
         { return std::abs (dx); }},
        {"left only", 0.0f, 1.0f, [] (float dx, float dy)
         { return std::abs (dx - dy) / std::sqrt (2.0f); }},
        {"inverted", -1.0f, 1.0f, [] (float, float dy)
         { return std::abs (dy); }},
    };
    for (const auto& c : cases)
    {
        // At 187.5 Hz one cycle lasts 256 samples, so the 1024 dots cover four whole cycles and
        // sweep the full length of the line.
        test::fillScope (p, 187.5, 48000.0, 0.9f * c.leftGain, c.rightGain);
        const auto image = test::render (*screen);
        const auto diff = differences (empty, image);
        // Makes sure that dots were drawn at all; with an empty list the loop below would check
        // nothing.
        ASSERT_GT (diff.size(), 30u) << c.name;
        for (const auto& pt : diff)
        {
            // Only the dots change; skip the correlation panel on the right.
            if (pt.x > 200)
                continue;
            // For the left-only case, pixel (70, 60) gives dx = dy = -42 and a distance of 0. The
            // 3 px allow for the size of a dot.
            ASSERT_LE (c.distance ((float) pt.x + 1.0f - cx, (float) pt.y + 1.0f - cy), 3.0f) << c.name << " at " << pt.x << "," << pt.y;
        }
    }
}

TEST (ScopeDisplayTest, CorrelationBarGrowsFromTheMiddle)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::scope);
    TestProcessor p (spec);
    auto screen = makeScreen<ScopeDisplay> (p);
    // x = S + 60 = 226, PW = 820 - 32 + 16 - 226 = 578, bar row y 36..58.
    const float x = 226.0f, PW = 578.0f, m = x + PW / 2.0f;
    const int rowY = 47;

    // Full correlation fills the right half, from the middle at x 515 to 804. The lit probe is at
    // x 659, and its mirror image at 370 has to stay dark.
    p.moduleMeters[0].store (1.0f);
    auto image = test::render (*screen);
    const auto right = image.getPixelAt ((int) (m + PW / 4.0f), rowY);
    EXPECT_GT (right.getGreen(), right.getRed()); // palette colour 2 is green
    EXPECT_LT (image.getPixelAt ((int) (m - PW / 4.0f), rowY).getPerceivedBrightness(), 0.3f);

    // Half negative, so the red bar covers x 370 to 515 and the probe at 442 lies in its middle.
    // The right half has to be dark again.
    p.moduleMeters[0].store (-0.5f);
    image = test::render (*screen);
    const auto left = image.getPixelAt ((int) (m - PW / 8.0f), rowY);
    EXPECT_GT (left.getRed(), 150);
    EXPECT_LT (left.getGreen(), 120);
    EXPECT_LT (image.getPixelAt ((int) (m + PW / 4.0f), rowY).getPerceivedBrightness(), 0.3f);
}

//==============================================================================
TEST (VUDisplayTest, NeedleRisesFastAndFallsSlowly)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    auto screen = makeScreen<VUDisplay> (p);
    p.moduleMeters[0].store (10.0f);
    screen->tick();
    // Rising, the needle covers half of the remaining distance per tick: 0, 5, 7.5.
    EXPECT_FLOAT_EQ (screen->getNeedleDb(), 5.0f);
    screen->tick();
    EXPECT_FLOAT_EQ (screen->getNeedleDb(), 7.5f);
    p.moduleMeters[0].store (0.0f);
    screen->tick();
    // Falling, it covers only 15 % of the distance, so 7.5 goes to 6.375.
    EXPECT_FLOAT_EQ (screen->getNeedleDb(), 7.5f * 0.85f);
}

TEST (VUDisplayTest, NeedleAngleOfTheScale)
{
    // No reduction rests at +0.95 rad, on the right, and 20 dB at -0.95 on the left. Values
    // outside 0..20 are held at the ends.
    EXPECT_FLOAT_EQ (VUDisplay::needleAngle (0.0f), 0.95f);
    EXPECT_FLOAT_EQ (VUDisplay::needleAngle (-4.0f), 0.95f);
    EXPECT_FLOAT_EQ (VUDisplay::needleAngle (20.0f), -0.95f);
    EXPECT_FLOAT_EQ (VUDisplay::needleAngle (25.0f), -0.95f);
    // The power of 0.6 gives small reductions more room: 10 dB lands at about -0.30 rad, so the
    // first half of the range takes 1.25 of the 1.9 rad.
    EXPECT_NEAR (VUDisplay::needleAngle (10.0f), (1.0f - std::pow (0.5f, 0.6f)) * 1.9f - 0.95f, 1e-6f);
}

TEST (VUDisplayTest, ScaleMarksBelowFourDbAreRed)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    auto screen = makeScreen<VUDisplay> (p);
    screen->setSize (820, 206);
    const auto image = test::render (*screen);
    // The face is 420 wide here, less than 0.58 of the 820 px screen, so its width has reached a
    // limit. The pivot is at (228, 209.8), below the face.
    const float FH = 178.0f, FW = 420.0f, px = 18.0f + FW / 2.0f, py = 14.0f + FH + 0.1f * FH;
    // Looks round the middle of each mark for a pixel of the given kind.
    const auto markHas = [&] (float v, std::function<bool (juce::Colour)> kind)
    {
        const float a = VUDisplay::needleAngle (v);
        // The marks run from 0.86 to 0.93 of the face height, and 0.895 is their middle.
        const int mx = juce::roundToInt (px + 0.895f * FH * std::sin (a)), my = juce::roundToInt (py - 0.895f * FH * std::cos (a));
        // A 7 x 7 search absorbs rounding of the angle and soft edges on these thin slanted marks.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (kind (image.getPixelAt (mx + dx, my + dy)))
                    return true;
        return false;
    };
    const auto red = [] (juce::Colour c)
    { return c.getRed() > 200 && c.getGreen() < 110; };
    const auto black = [] (juce::Colour c)
    { return c.getPerceivedBrightness() < 0.2f; };
    for (const float v : {3.0f, 2.0f, 1.0f, 0.0f})
    {
        EXPECT_TRUE (markHas (v, red)) << v;
        EXPECT_FALSE (markHas (v, black)) << v;
    }
    for (const float v : {20.0f, 10.0f, 7.0f, 5.0f})
    {
        EXPECT_TRUE (markHas (v, black)) << v;
        EXPECT_FALSE (markHas (v, red)) << v;
    }
}

//==============================================================================
TEST (RiderDisplayTest, HistoryRecordsLevelAndGainAndWraps)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::rider);
    TestProcessor p (spec);
    auto screen = makeScreen<RiderDisplay> (p);
    // One tick more than the 240 entries of the history, so that the last write lands on the first
    // slot again.
    for (int i = 0; i < 241; ++i)
    {
        p.moduleMeters[0].store ((float) i * 0.01f);
        p.moduleMeters[1].store (-(float) i);
        screen->tick();
    }
    // The position is the slot to be written next, which after the wrap also holds the oldest
    // entry.
    EXPECT_EQ (screen->getRideHistoryPos(), 1);
    const auto& h = screen->getRideHistory();
    // Slot 0 now holds tick 240 in place of tick 0, while slot 1 still holds tick 1. Meter 0 is
    // recorded as the gain and meter 1 as the level.
    EXPECT_FLOAT_EQ (h[0].level, -240.0f);
    EXPECT_FLOAT_EQ (h[0].gain, 2.4f);
    EXPECT_FLOAT_EQ (h[1].level, -1.0f);
    EXPECT_FLOAT_EQ (h[239].level, -239.0f);
}

TEST (RiderDisplayTest, TargetBandSpansTargetPlusMinusRange)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::rider);
    TestProcessor p (spec); // target -18 dB, range 6 dB
    auto screen = makeScreen<RiderDisplay> (p);
    const auto image = test::render (*screen);
    // A range of zero removes the band and leaves the rest of the picture as it was, so
    // differences between the two renders come from the band.
    p.paramValues[1]->store (0.0f);
    const auto noBand = test::render (*screen);

    const float GH = 206.0f - 28.0f;
    // Maps -60..0 dB to y 192..14. The band edges at -12 and -24 dB fall near y 50 and 85, and the
    // probes at -14 and -22 dB are read at y 56 and 79.
    const auto yF = [GH] (float v)
    { return juce::roundToInt ((GH + 14.0f) - (v + 60.0f) / 60.0f * GH); };
    const int x = 40;
    // Inside -24..-12 the band tints the frame; outside it leaves it alone.
    EXPECT_NE (image.getPixelAt (x, yF (-14.0f)), noBand.getPixelAt (x, yF (-14.0f)));
    EXPECT_NE (image.getPixelAt (x, yF (-22.0f)), noBand.getPixelAt (x, yF (-22.0f)));
    EXPECT_EQ (image.getPixelAt (x, yF (-8.0f)), noBand.getPixelAt (x, yF (-8.0f)));
    EXPECT_EQ (image.getPixelAt (x, yF (-28.0f)), noBand.getPixelAt (x, yF (-28.0f)));
}

//==============================================================================
TEST (RackDisplayTest, SwitchesLightTheirLayers)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::rack);
    TestProcessor p (spec);
    auto screen = makeScreen<RackDisplay> (p);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE (screen->isLayerOn (k)) << k;
    EXPECT_FALSE (screen->isLayerOn (6)); // no "on7"

    // Exactly 0.5 counts as off; a layer is on only above it.
    p.paramValues[2]->store (0.5f);
    EXPECT_FALSE (screen->isLayerOn (2));
    p.paramValues[2]->store (0.51f);
    EXPECT_TRUE (screen->isLayerOn (2));

    const juce::uint32 expected[] = {0xffff4f7b, 0xff9b5cff, 0xffffe34d, 0xffff9a2e, 0xfffff0c8, 0xff3fb8ff};
    // Runs past the six colours to show that they repeat: layers 6 and 7 take those of 0 and 1.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (RackDisplay::layerColour (k), juce::Colour (expected[k % 6])) << k;

    // The bottom badge takes layer 0's colour while on and turns grey when off.
    const int midY = 16 + (206 - 32) - (206 - 32) / 12;
    // The stack has six layers of 29 px each, so y 176 runs through the middle of the bottom one.
    const auto lit = test::render (*screen).getPixelAt (100, midY);
    EXPECT_GT (lit.getRed(), 200);
    p.paramValues[0]->store (0.0f);
    const auto off = test::render (*screen).getPixelAt (100, midY);
    // Grey has nearly equal channels, while red and blue of the lit colour are 132 apart.
    EXPECT_LT (std::abs (off.getRed() - off.getBlue()), 30);
}

//==============================================================================
// A screen kept idle off screen catches up in one go as many frames as it
// missed: the same picture as ticking through them on today's values.
TEST (ScreenCatchUpTest, MissedFramesLeaveTheStateOfThatManyTicks)
{
    // The second spec is a rider one, for the ride history compared further down.
    const auto curveSpec = test::makeDisplaySpec (DisplayKind::curve);
    const auto vuSpec = test::makeDisplaySpec (DisplayKind::rider);
    for (const int frames : {1, 2, 30, 200, 5000})
    {
        SCOPED_TRACE (frames);
        TestProcessor p (curveSpec);
        p.setRateAndBufferSizeDetails (48000.0, 512);
        auto ticked = makeScreen<CurveDisplay> (p);
        auto caught = makeScreen<CurveDisplay> (p);
        test::fillScope (p, 1000.0, 48000.0, 1.0f, 1.0f);
        // Brings both screens to the same loud peak first, so that the catch-up has something to
        // let fall.
        ticked->tick();
        caught->tick();
        // The tone gives way to a quieter one while the screen is not seen.
        test::fillScope (p, 3000.0, 48000.0, 0.01f, 1.0f);
        for (int i = 0; i < frames; ++i)
            ticked->tick();
        caught->catchUp (frames);
        // The small tolerance allows for rounding, which differs between thousands of single steps
        // and one combined step.
        for (int j = 0; j < CurveDisplay::numBands; ++j)
            ASSERT_NEAR (caught->getSpectrumDb()[(size_t) j], ticked->getSpectrumDb()[(size_t) j], 0.01f) << "band " << j;

        TestProcessor q (vuSpec);
        auto riderTicked = makeScreen<RiderDisplay> (q);
        auto riderCaught = makeScreen<RiderDisplay> (q);
        q.moduleMeters[0].store (4.0f);
        q.moduleMeters[1].store (-18.0f);
        // The catch-up is capped, so a longer absence has to leave the same history as
        // maxCatchUpFrames ticks.
        for (int i = 0; i < juce::jmin (frames, ScreenView::maxCatchUpFrames); ++i)
            riderTicked->tick();
        riderCaught->catchUp (frames);
        // The meters are constant, so the entries look alike; the position shows that the right
        // number of them was written.
        EXPECT_EQ (riderCaught->getRideHistoryPos(), riderTicked->getRideHistoryPos());
        for (size_t i = 0; i < (size_t) RiderDisplay::historyLength; ++i)
        {
            ASSERT_EQ (riderCaught->getRideHistory()[i].level, riderTicked->getRideHistory()[i].level);
            ASSERT_EQ (riderCaught->getRideHistory()[i].gain, riderTicked->getRideHistory()[i].gain);
        }
    }

    // The needle settles on today's reduction.
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    auto screen = makeScreen<VUDisplay> (p);
    p.moduleMeters[0].store (12.0f);
    // The distance halves with each frame, so 14 frames would already bring the 12 dB within the
    // tolerance.
    screen->catchUp (90);
    EXPECT_NEAR (screen->getNeedleDb(), 12.0f, 1e-3f);
}

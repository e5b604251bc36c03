// Where each screen draws what: pixel probes at the offsets, sizes and
// colours of the screens' layouts, each read as "this state changes the
// pixel" or "leaves it alone" against a second render, so that a moved
// edge or a changed scale shows; and the screens' and board's tick rate.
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
template <typename Screen>
std::unique_ptr<Screen> makeScreen (OrvaneProcessor& p, int w = 820, int h = 206)
{
    auto s = std::make_unique<Screen> (p);
    s->stopTimer();
    s->setSize (w, h);
    return s;
}

int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

struct Probe
{
    const char* what;
    int x, y;
    bool changes;
};

/** Each probe's pixel differs between the two renders exactly when it should. */
void expectProbes (const juce::Image& before, const juce::Image& after, std::initializer_list<Probe> probes)
{
    for (const auto& p : probes)
    {
        const int d = distance (before.getPixelAt (p.x, p.y), after.getPixelAt (p.x, p.y));
        if (p.changes)
            EXPECT_GT (d, 12) << p.what << " at " << p.x << ", " << p.y;
        else
            EXPECT_LE (d, 2) << p.what << " at " << p.x << ", " << p.y;
    }
}

void fillRings (OrvaneProcessor& p, const std::function<std::pair<float, float> (int age)>& sampleAt)
{
    const int wi = p.scopeWriteIndex.load();
    for (int age = 1; age <= OrvaneProcessor::scopeRingSize; ++age)
    {
        const auto slot = (size_t) ((wi - age) & (OrvaneProcessor::scopeRingSize - 1));
        const auto [l, r] = sampleAt (age);
        p.scopeRings[0][slot].store (l);
        p.scopeRings[1][slot].store (r);
    }
}
} // namespace

//==============================================================================
// An 820 x 206 curve screen: the plot spans x 10..810 and y 16..190.
TEST (ScreenGeometry, CurveDisplay)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::curve);
    auto bare = spec;
    bare.moduleNames.clear();

    // Sines of -48 dB on bins 95, 100 and 105 (bands 93, 94 and 95): the
    // spectrum runs flat from x 475 to 485 half-way down the 96 dB scale, y 103.
    TestProcessor p (spec);
    p.splits = {396.0, 963.0, 3960.0};
    auto silent = makeScreen<CurveDisplay> (p);
    silent->tick();
    const auto silence = test::render (*silent);
    const float a = std::pow (10.0f, -48.0f / 20.0f);
    fillRings (p, [a] (int age)
               {
                   double v = 0.0;
                   for (const double bin : {95.0, 100.0, 105.0})
                       v += a * std::sin (2.0 * M_PI * bin * (double) -age / 4096.0);
                   return std::pair{(float) v, (float) v}; });
    auto toned = makeScreen<CurveDisplay> (p);
    toned->tick();
    expectProbes (silence, test::render (*toned), {{"spectrum at the peak, below -48 dB", 480, 108, true}, {"spectrum at the peak, above -48 dB", 480, 98, false}});

    // The 396 Hz mark, a 1 px line in 0x40FFD400 at x 355, warms the frame
    // towards yellow; the small cyan sparkle of the corner glow sits at (W - 64, 56).
    const auto mark = silence.getPixelAt (355, 60), beside = silence.getPixelAt (352, 60);
    EXPECT_GT (mark.getRed() - beside.getRed(), 25);
    EXPECT_GT (mark.getGreen() - beside.getGreen(), 20);
    const auto isCyan = [] (juce::Colour c)
    { return c.getRed() < 120 && c.getGreen() > 150 && c.getBlue() > 200; };
    EXPECT_TRUE (isCyan (silence.getPixelAt (756, 56))) << silence.getPixelAt (756, 56).toDisplayString (true);
    EXPECT_FALSE (isCyan (silence.getPixelAt (746, 56)));

    // Band 0 (20..396 Hz) hangs 13.5 dB from the 0 dB line: y 103..146.5 on the 27 dB scale.
    fillRings (p, [] (int)
               { return std::pair{0.0f, 0.0f}; });
    const auto noBars = test::render (*silent);
    p.moduleMeters[0].store (13.5f);
    expectProbes (noBars, test::render (*silent), {{"band 0 bar", 200, 140, true}, {"below band 0 bar", 200, 150, false}, {"band 2 region", 600, 140, false}});
    p.moduleMeters[0].store (0.0f);

    // Four chips of 118 px from x 28, each filled 3 px in from its sides, 18 px high from y 6.
    TestProcessor unnamed (bare);
    unnamed.splits = p.splits;
    auto noChips = makeScreen<CurveDisplay> (unnamed);
    noChips->tick();
    expectProbes (test::render (*noChips), silence, {{"chip 1 fill", 250, 15, true}, {"gap after chip 1", 264, 15, false}, {"below the chips", 250, 26, false}});
}

//==============================================================================
TEST (ScreenGeometry, ScopeDisplay)
{
    // Square side S = 166 from (30, 20), centre (113, 103). A left-only sample
    // of 0.8 lands at 0.45 S * 0.8 * 0.7071 up and left of the centre: (70.7, 60.7).
    const auto spec = test::makeDisplaySpec (DisplayKind::scope);
    TestProcessor p (spec);
    auto screen = makeScreen<ScopeDisplay> (p);
    const auto empty = test::render (*screen);
    fillRings (p, [] (int)
               { return std::pair{0.8f, 0.0f}; });
    const auto left = test::render (*screen);
    expectProbes (empty, left, {{"left-only dot", 71, 61, true}, {"beyond it on the diagonal", 66, 56, false}, {"short of it on the diagonal", 76, 66, false}});

    // The correlation panel starts at S + 60 = 226 and is 578 wide; at -1 the
    // red bar runs from its left end to the middle, in row 2 (y 36..58).
    p.moduleMeters[0].store (-1.0f);
    const auto anti = test::render (*screen);
    const auto isRed = [] (juce::Colour c)
    { return c.getRed() > 180 && c.getGreen() < 110; };
    EXPECT_TRUE (isRed (anti.getPixelAt (229, 47))) << anti.getPixelAt (229, 47).toDisplayString (true);
    EXPECT_TRUE (isRed (anti.getPixelAt (512, 47))) << anti.getPixelAt (512, 47).toDisplayString (true);
    EXPECT_FALSE (isRed (anti.getPixelAt (221, 47))) << anti.getPixelAt (221, 47).toDisplayString (true);
    EXPECT_FALSE (isRed (anti.getPixelAt (530, 47))) << anti.getPixelAt (530, 47).toDisplayString (true);
    p.moduleMeters[0].store (0.0f);

    // The oldest of the 1024 dots alone there: palette colour 3 at alpha 0.25.
    fillRings (p, [] (int age)
               { return age == 1024 ? std::pair{0.8f, 0.0f} : std::pair{0.0f, 0.0f}; });
    const auto oldest = test::render (*screen).getPixelAt (71, 61);
    const auto under = empty.getPixelAt (71, 61);
    const auto dot = juce::Colour (test::testPalette()[3]);
    EXPECT_NEAR ((oldest.getRed() - under.getRed()) / (float) (dot.getRed() - under.getRed()), 0.25f, 0.03f);
}

//==============================================================================
TEST (ScreenGeometry, VUDisplay)
{
    // On a 600 px screen the face is 0.58 W = 348 wide from x 18, and 178 high
    // from y 14, its top 0xFFFFF3C4; the pivot sits 0.1 FH below it, at (192, 209.8).
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    auto screen = makeScreen<VUDisplay> (p, 600, 206);
    const auto face = test::render (*screen);
    EXPECT_LE (distance (face.getPixelAt (100, 18), juce::Colour (0xfffff3c4)), 10);
    EXPECT_GT (distance (face.getPixelAt (372, 100), juce::Colour (0xfffff3c4)), 60);
    EXPECT_LE (distance (face.getPixelAt (360, 100), juce::Colour (0xfffff3c4).interpolatedWith (juce::Colour (0xffffd98a), 86.0f / 178.0f)), 12);

    const float FH = 178.0f, px = 18.0f + 174.0f, py = 14.0f + FH + 0.1f * FH;
    const auto along = [&] (float v, float radius)
    {
        const float angle = VUDisplay::needleAngle (v);
        return juce::Point<int> (juce::roundToInt (px + radius * FH * std::sin (angle)), juce::roundToInt (py - radius * FH * std::cos (angle)));
    };
    // The 10 dB mark runs from 0.86 to 0.93 FH: black at 0.9, face at 0.83.
    const auto isBlack = [] (juce::Colour c)
    { return c.getPerceivedBrightness() < 0.25f; };
    EXPECT_TRUE (isBlack (face.getPixelAt (along (10.0f, 0.895f).x, along (10.0f, 0.895f).y)));
    EXPECT_FALSE (isBlack (face.getPixelAt (along (10.0f, 0.83f).x, along (10.0f, 0.83f).y)));

    // The needle, 0.95 FH long in 0xFFFF2D95, settles on 15 dB.
    p.moduleMeters[0].store (15.0f);
    for (int i = 0; i < 60; ++i)
        screen->tick();
    const auto needle = test::render (*screen);
    const auto tip = along (15.0f, 0.92f);
    EXPECT_LE (distance (needle.getPixelAt (tip.x, tip.y), juce::Colour (0xffff2d95)), 40);
}

//==============================================================================
TEST (ScreenGeometry, RiderDisplay)
{
    // 820 x 206: GW 792, GH 178; the ride column is 90 wide from x 716, the
    // graph 682 wide from x 14; the handle, 60 x 26 centred on x 761, spans
    // the track from y 164 (-12 dB) to y 29 (+12 dB).
    const auto spec = test::makeDisplaySpec (DisplayKind::rider); // target -18, range 6
    TestProcessor p (spec);
    auto screen = makeScreen<RiderDisplay> (p);
    const auto atZero = test::render (*screen);
    p.moduleMeters[0].store (12.0f);
    const auto atTop = test::render (*screen);
    expectProbes (atZero, atTop, {{"handle at 0 dB", 761, 103, true}, {"handle's right end at +12", 789, 29, true}, {"right of the handle", 796, 29, false}, {"handle's top at +12", 761, 18, true}, {"above it", 761, 10, false}});

    p.moduleMeters[0].store (0.0f);
    p.paramValues[1]->store (0.0f);
    const auto noBand = test::render (*screen);
    expectProbes (noBand, atZero, {{"band near the graph's end", 690, 70, true}, {"band past the graph", 702, 70, false}});
}

//==============================================================================
TEST (ScreenGeometry, RackDisplay)
{
    // 820 x 206: the stack is 0.62 W wide; layer k has inset 16 - 2k, left
    // edge 38 - 2k and right edge 502.4 + 2k, 29 px a layer from y 190 up.
    const auto spec = test::makeDisplaySpec (DisplayKind::rack);
    TestProcessor p (spec);
    auto screen = makeScreen<RackDisplay> (p);
    const auto allOn = test::render (*screen);
    p.paramValues[0]->store (0.0f);
    p.paramValues[5]->store (0.0f);
    const auto twoOff = test::render (*screen);
    expectProbes (allOn, twoOff, {{"layer 1 near its right end", 498, 175, true}, {"past layer 1 and its halo", 509, 175, false}, {"layer 6 near its left end", 30, 30, true}, {"before layer 6 and its halo", 24, 30, false}, {"layer 2 unchanged", 300, 146, false}});
}

//==============================================================================
TEST (ScreenGeometry, ScreensAndBoardTickEvery33Ms)
{
    for (const auto kind : {DisplayKind::curve, DisplayKind::scope, DisplayKind::vu, DisplayKind::rider, DisplayKind::rack})
    {
        const auto spec = test::makeDisplaySpec (kind);
        TestProcessor p (spec);
        OrvaneBoard board (p);
        EXPECT_EQ (board.getTimerInterval(), 33);
        ASSERT_NE (board.getDisplay(), nullptr);
        EXPECT_EQ (board.getDisplay()->getTimerInterval(), 33);
    }
}

//==============================================================================
TEST (ScreenGeometry, MeterBarColoursByDot)
{
    // Fully lit, the 15 dots of a 15 x 182 bar: the bar colour up to dot 11
    // (p = 11/15 <= 0.75), yellow for 12 and 13, red for 14 (p > 0.92).
    const auto accent = juce::Colour (0xff20c060);
    juce::Image image (juce::Image::ARGB, 15, 182, true);
    {
        juce::Graphics g (image);
        drawMeterBar (g, {0.0f, 0.0f, 15.0f, 182.0f}, 3.0f, accent);
    }
    const auto isAccent = [] (juce::Colour c)
    { return c.getGreen() > 150 && c.getRed() < 120; };
    const auto isYellow = [] (juce::Colour c)
    { return c.getRed() > 170 && c.getGreen() > 150 && c.getBlue() < 120; };
    const auto isRed = [] (juce::Colour c)
    { return c.getRed() > 170 && c.getGreen() < 120; };
    for (int i = 0; i < 15; ++i)
    {
        const auto c = image.getPixelAt (juce::roundToInt (7.5f + (i % 2 != 0 ? 0.8f : -0.8f)), juce::roundToInt (177.0f - ((float) i + 0.5f) * 172.0f / 15.0f));
        if (i <= 11)
            EXPECT_TRUE (isAccent (c)) << i << " " << c.toDisplayString (true);
        else if (i <= 13)
            EXPECT_TRUE (isYellow (c)) << i << " " << c.toDisplayString (true);
        else
            EXPECT_TRUE (isRed (c)) << i << " " << c.toDisplayString (true);
    }
}

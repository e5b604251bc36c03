/*
 * Draws each board decoration into a small off-screen image and checks the result by comparing
 * whole images, testing for blankness or reading single pixels. The tests are independent and
 * share just a palette and a background helper. Probe points are worked out from the areas and
 * sizes passed to the drawing calls, so changing one of those means moving its probes too.
 */
#include "BoardDecoration.h"
#include "RenderHelpers.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::isBlank;
using orvane::test::render;
using orvane::test::sameImages;

namespace
{
// Opaque ARGB values. The seed test relies on entries 0 and 1 being the colours of the left and
// right halves.
const std::array<uint32_t, 6> palette{0xFFFF1F8F, 0xFFFF5CB8, 0xFF00D4FF, 0xFFFFE600, 0xFF1B1030, 0xFF2A0F45};

juce::Image background (int seed, float width = 400.0f)
{
    return render (400, 200, [&] (juce::Graphics& g)
                   { drawBoardBackground (g, {0, 0, width, 200}, palette, seed); });
}
} // namespace

TEST (BoardDecoration, BackgroundDecorationFollowsTheSeed)
{
    // Drawing twice with one seed must give identical pixels, so the decoration may depend on
    // nothing but its arguments. Neighbouring seeds must still look different.
    EXPECT_TRUE (sameImages (background (0), background (0)));
    EXPECT_FALSE (sameImages (background (0), background (1)));

    // the palette may come as ARGB values or as colours
    juce::Colour colours[6];
    for (int i = 0; i < 6; ++i)
        colours[i] = juce::Colour (palette[(size_t) i]);
    EXPECT_TRUE (sameImages (background (7), render (400, 200, [&] (juce::Graphics& g)
                                                     { drawBoardBackground (g, {0, 0, 400, 200}, colours, 7); })));

    // the two halves: palette 0 and 1, each mixed 30 % toward 0xfffff2f8 (probed where nothing else is drawn)
    const auto image = background (0);
    // Worked for green on the left: 0x1F is 31, and 30 % of the way to 0xF2 (242) gives about 94.
    const auto left = juce::Colour (palette[0]).interpolatedWith (juce::Colour (0xfffff2f8), 0.3f);
    const auto right = juce::Colour (palette[1]).interpolatedWith (juce::Colour (0xfffff2f8), 0.3f);
    int leftMatches = 0, rightMatches = 0;
    // Twenty rows are probed in each half, at x = 5 and just right of the middle at x = 205. At
    // least 11 must match exactly, which leaves room for decoration to cover up to nine of them.
    for (int y = 0; y < 200; y += 10)
    {
        leftMatches += image.getPixelAt (5, y) == left ? 1 : 0;
        rightMatches += image.getPixelAt (205, y) == right ? 1 : 0;
    }
    EXPECT_GT (leftMatches, 10);
    EXPECT_GT (rightMatches, 10);
}

TEST (BoardDecoration, NarrowBoardStillDrawsHalftoneFromTheRightEdge)
{
    // 150 wide: the dot columns start left of the area and the smallest fall outside it
    const auto image = render (150, 100, [&] (juce::Graphics& g)
                               { drawBoardBackground (g, {0, 0, 150, 100}, palette, 5); });
    EXPECT_FALSE (isBlank (image));
    // The bottom-left corner is the far side from the halftone's edge, so an opaque pixel there
    // shows the background fills the full area.
    EXPECT_EQ (image.getPixelAt (0, 99).getAlpha(), 255);
}

TEST (BoardDecoration, EmptyTitleDrawsNothing)
{
    EXPECT_TRUE (isBlank (render (300, 80, [] (juce::Graphics& g)
                                  { drawTitleText (g, {}, {10, 10, 280, 60}, 50, juce::Colours::red, juce::Justification::centredLeft); })));
    // The same call with text does draw, so the blank image above comes from the empty title and
    // not from the box, size or colour.
    EXPECT_FALSE (isBlank (render (300, 80, [] (juce::Graphics& g)
                                   { drawTitleText (g, "NUBREL", {10, 10, 280, 60}, 50, juce::Colours::red, juce::Justification::centredLeft); })));
}

TEST (BoardDecoration, BezelRestoresTheClipButBoardShapeKeepsIt)
{
    const auto bezel = render (200, 120, [] (juce::Graphics& g)
                               {
                                   const auto before = g.getClipBounds();
                                   drawBoardBezel (g, { 0, 0, 200, 120 });
                                   // Clip bounds are only a bounding box, so this alone would miss
                                   // a leftover rounded clip. The fill that follows catches it,
                                   // because pixel (0, 0) lies in a corner such a clip would cut
                                   // away.
                                   EXPECT_EQ (g.getClipBounds(), before);
                                   g.setColour (juce::Colours::blue);
                                   g.fillAll(); });
    EXPECT_EQ (bezel.getPixelAt (0, 0), juce::Colours::blue);

    const auto clipped = render (200, 120, [] (juce::Graphics& g)
                                 {
                                     clipToBoardShape (g, { 0, 0, 200, 120 });
                                     g.fillAll (juce::Colours::blue); });
    // The corner's centre is (34, 34), and this pixel is about 46 px from it, beyond the radius.
    // The top edge's midpoint, probed last, must still be filled.
    EXPECT_EQ (clipped.getPixelAt (1, 1).getAlpha(), 0); // outside the 34 px corner
    EXPECT_EQ (clipped.getPixelAt (100, 60), juce::Colours::blue);
    EXPECT_EQ (clipped.getPixelAt (100, 0), juce::Colours::blue);
}

TEST (BoardDecoration, FramePaintsOnlyTheRing)
{
    const auto frame = render (200, 120, [] (juce::Graphics& g)
                               { drawBoardFrame (g, {0, 0, 200, 120}); });
    EXPECT_EQ (frame.getPixelAt (100, 4).getAlpha(), 255); // in the 8 px ring
    EXPECT_EQ (frame.getPixelAt (100, 60).getAlpha(), 0);  // even-odd leaves the middle open
    // This pixel is within 8 px of two edges but outside the rounded corner, so the ring must
    // follow the board's shape.
    EXPECT_EQ (frame.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_GT (frame.getPixelAt (19, 19).getAlpha(), 200); // corner rivet
}

TEST (BoardDecoration, CartoonEyeGeometryAtSizeThirty)
{
    // white 60 x 45 centred on (50, 50); iris 34.5 and pupil 19.5 centred on (50, 51.5)
    const auto eye = render (100, 100, [] (juce::Graphics& g)
                             { drawCartoonEye (g, {50, 50}, 30, juce::Colour (0xff0000ff)); });
    const auto isWhite = [] (juce::Colour c)
    { return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240; };
    // The outline ends at x = 21.2 and the iris starts at 50 - 17.25 = 32.75, so x = 24 shows
    // plain white.
    EXPECT_TRUE (isWhite (eye.getPixelAt (24, 50)));
    EXPECT_EQ (eye.getPixelAt (17, 50).getAlpha(), 0);
    // The white's top is at 27.5 and half the outline reaches up to 26.3, so row 25 stays clear.
    EXPECT_EQ (eye.getPixelAt (50, 25).getAlpha(), 0);
    EXPECT_EQ (eye.getPixelAt (19, 50), juce::Colours::black); // 2.4 px outline on x = 20

    // About 14.5 px from the iris centre: outside the pupil's 9.75 radius and inside the iris's
    // 17.25. Loose colour bounds allow for shading.
    const auto iris = eye.getPixelAt (64, 52);
    EXPECT_GT (iris.getBlue(), 150);
    EXPECT_LT (iris.getRed(), 120);
    EXPECT_EQ (eye.getPixelAt (54, 49), juce::Colours::black); // pupil
    // This point is about 8.9 px from the pupil's centre, so it lies within the pupil and is white
    // only if the highlight is drawn on top.
    EXPECT_TRUE (isWhite (eye.getPixelAt (44, 44)));           // big highlight
}

TEST (BoardDecoration, PanelsAndRivetsDrawInsideTheirArea)
{
    const auto chrome = render (120, 80, [] (juce::Graphics& g)
                                { drawChromePanel (g, {10, 10, 100, 60}, 18); });
    // The panel covers y = 10 to 70 and its shadow reaches 75, so row 73 catches the shadow alone
    // and row 77 must be empty.
    EXPECT_EQ (chrome.getPixelAt (60, 40).getAlpha(), 255);
    EXPECT_GT (chrome.getPixelAt (60, 73).getAlpha(), 0); // the shadow 5 px below
    EXPECT_EQ (chrome.getPixelAt (60, 77).getAlpha(), 0);

    const auto panel = render (120, 80, [] (juce::Graphics& g)
                               { drawPanel (g, {10, 10, 100, 60}, 16, juce::Colours::red); });
    const auto middle = panel.getPixelAt (60, 40);
    EXPECT_GT (middle.getAlpha(), 0);
    EXPECT_LT (middle.getAlpha(), 255); // translucent body

    const auto rivet = render (40, 40, [] (juce::Graphics& g)
                               { drawRivet (g, {20, 20}, 9, juce::Colours::red); });
    EXPECT_EQ (rivet.getPixelAt (20, 20).getAlpha(), 255);
    // Some 11 px right of the centre, past the 9 passed as the rivet's size.
    EXPECT_EQ (rivet.getPixelAt (31, 20).getAlpha(), 0);
}

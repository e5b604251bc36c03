// Pixel probes on the key finder board's own painting at 920 x 620: the badges,
// the rivets 11 px in from the result panel's corners, the Camelot badges of
// the ranking rows and the chroma circle's dots.
#include "TamselTestSupport.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{
using namespace orvane::test;

int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

struct TamselPaintGeometry : public ::testing::Test
{
    juce::Image paintWith (const KeyResult& result)
    {
        TamselBoard board (processor);
        board.showResult (result);
        return render (board);
    }

    Tamsel processor;
};

TEST_F (TamselPaintGeometry, BadgesAndRivets)
{
    const auto image = paintWith (scriptedResult ({0.6, 0.2, 0.1, 0.05, 0.05}));
    const int W = image.getWidth();
    ASSERT_EQ (W, 920);

    // Pills in their colour near both ends; past the 3-pixel halo the board shows.
    struct Pill
    {
        const char* what;
        float x, y, w, h;
        juce::uint32 colour;
    };
    for (const auto& p : {Pill{"family badge", W - 250.0f, 18, 120, 36, 0xffff2d95}, Pill{"subtitle", 22, 66, 190, 20, 0xff1b1030}})
    {
        SCOPED_TRACE (p.what);
        const int y = juce::roundToInt (p.y + 0.7f * p.h);
        for (const float x : {p.x + 4.0f, p.x + p.w - 5.0f})
            EXPECT_LE (distance (image.getPixelAt ((int) x, y), juce::Colour (p.colour)), 60) << x << " " << image.getPixelAt ((int) x, y).toDisplayString (true);
        for (const float x : {p.x - 5.0f, p.x + p.w + 5.0f})
            EXPECT_GT (distance (image.getPixelAt ((int) x, y), juce::Colour (p.colour)), 60) << x << " " << image.getPixelAt ((int) x, y).toDisplayString (true);
    }

    // Each rivet: its dark rim 4 px left of, 3 px right of and 4 px above its
    // centre, pink in its lower half, blue-grey chrome 8 px to its left.
    for (const auto& rivet : {juce::Point<int> (357, 151), {W - 31, 151}, {357, 429}, {W - 31, 429}})
    {
        SCOPED_TRACE (rivet.toString());
        for (const auto& rim : {rivet.translated (-4, 0), rivet.translated (3, 0), rivet.translated (0, -4)})
            EXPECT_LT (image.getPixelAt (rim.x, rim.y).getBrightness(), 0.35f) << rim.toString();
        const auto tinted = image.getPixelAt (rivet.x, rivet.y + 2);
        const auto chrome = image.getPixelAt (rivet.x - 8, rivet.y + 2);
        EXPECT_GT (tinted.getRed() - tinted.getGreen(), 40) << tinted.toDisplayString (true);
        EXPECT_LT (chrome.getRed() - chrome.getBlue(), 0) << chrome.toDisplayString (true);
    }
}

TEST_F (TamselPaintGeometry, RankingRowsStepByTheirHeight)
{
    const auto image = paintWith (scriptedResult ({0.6, 0.2, 0.1, 0.05, 0.05}));

    // With A = 498 the Camelot badge of row r is (620.4, 177.2 + 50.4 r, 48, 24), in yellow.
    const juce::Colour yellow (0xffffd400);
    for (int r = 0; r < 5; ++r)
    {
        SCOPED_TRACE (r);
        const int y = juce::roundToInt (189.2f + 50.4f * (float) r);
        // Its body spans x 622..666 on its middle line; its 1.6 px outline is
        // centred on its bottom edge (the code's text sits in the middle).
        const float bottom = 201.2f + 50.4f * (float) r;
        const int aboveOutline = (int) std::floor (bottom - 0.8f) - 1, belowEdge = (int) std::floor (bottom) + 1;
        for (const auto& inside : {juce::Point<int> (622, y), {666, y}, {644, aboveOutline}})
            EXPECT_LE (distance (image.getPixelAt (inside.x, inside.y), yellow), 50) << inside.toString();
        for (const auto& outside : {juce::Point<int> (620, y), {668, y}, {644, aboveOutline + 1}, {644, belowEdge}})
            EXPECT_GT (distance (image.getPixelAt (outside.x, outside.y), yellow), 60) << outside.toString();
    }
}

TEST_F (TamselPaintGeometry, ChromaDotsGrowWithTheirShare)
{
    // Only A (the fourth dot on the circle of fifths, straight right of
    // (170, 530) at 52 px) at the top: its dot grows from radius 9 to 22.
    auto none = scriptedResult ({0.6, 0.2, 0.1, 0.05, 0.05});
    none.chroma.fill (0.0);
    auto onlyA = none;
    onlyA.chroma[9] = 1.0;
    const auto small = paintWith (none);
    const auto large = paintWith (onlyA);

    const juce::Point<int> centre (222, 530);
    struct Probe
    {
        juce::Point<int> offset;
        bool grown;
    };
    // Pixel (x, y) covers [x, x + 1): offsets 22 and -23 lie just inside the
    // outline (1.5 px, centred on the radius), 23 and -24 just outside it.
    for (const auto& p : {Probe{{22, 0}, true}, Probe{{23, 0}, false}, Probe{{-23, 0}, true}, Probe{{-24, 0}, false}, Probe{{0, 22}, true}, Probe{{0, 23}, false}, Probe{{0, -23}, true}, Probe{{0, -24}, false}, Probe{{15, 0}, true}, Probe{{-52, -52}, false}})
    {
        const auto at = centre + p.offset;
        EXPECT_EQ (small.getPixelAt (at.x, at.y) != large.getPixelAt (at.x, at.y), p.grown) << p.offset.toString();
    }

    // The grown dot is filled with the hue of its place on the circle (3 / 12), opaque.
    const auto fill = large.getPixelAt (centre.x + 15, centre.y);
    EXPECT_LE (distance (fill, juce::Colour::fromHSV (0.25f, 0.75f, 1.0f, 1.0f)), 12) << fill.toDisplayString (true);
}
} // namespace
} // namespace orvane

// Pixel probes on the board's own painting: the logo plate at W - 250, the
// rivets 11 px in from the screen panel's corners and the meter housings
// 20 px above the meter strips.
#include "BoardFixture.h"

#include "board/OrvaneBoard.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::TestProcessor;

namespace
{
int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}
} // namespace

TEST (BoardPaintGeometry, LogoPlateRivetsAndMeterHousings)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    auto retinted = spec;
    retinted.palette[2] = 0xffc02040;

    TestProcessor p (spec), q (retinted);
    OrvaneBoard board (p), other (q);
    const int W = board.getWidth();
    ASSERT_EQ (W, 980);
    const auto image = test::render (board);
    const auto tinted = test::render (other);

    // The logo pill (W - 250, 18, 120, 36) in 0xFFFF2D95: pink near both its
    // ends; beyond its plate (W - 254, 14, 128, 44) the board shows.
    for (const int x : {W - 250 + 4, W - 250 + 116})
    {
        const auto pill = image.getPixelAt (x, 36);
        EXPECT_LE (distance (pill, juce::Colour (0xffff2d95)), 45) << x << " " << pill.toDisplayString (true);
    }
    const auto beyond = image.getPixelAt (W - 250 + 128, 36);
    EXPECT_GT (distance (beyond, juce::Colour (0xffff2d95)), 45) << beyond.toDisplayString (true);

    // The bottom rivets at (31, 353) and (949, 353) take palette colour 2 in
    // their lower half; the chrome 8 px beside them does not.
    for (const int x : {31, W - 31})
    {
        SCOPED_TRACE (x);
        EXPECT_GT (distance (image.getPixelAt (x + 2, 355), tinted.getPixelAt (x + 2, 355)), 20);
        EXPECT_LE (distance (image.getPixelAt (x + 8, 353), tinted.getPixelAt (x + 8, 353)), 2);
    }

    // A meter housing's dark outline runs along y 140, above the chrome's light top.
    for (const int x : {50, W - 50})
    {
        SCOPED_TRACE (x);
        EXPECT_LT (image.getPixelAt (x, 140).getPerceivedBrightness(), image.getPixelAt (x, 137).getPerceivedBrightness() - 0.15f);
    }
}

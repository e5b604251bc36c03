/*
 * Renders the kit's drawing functions into small off-screen images and judges them by single
 * pixels, counts of coloured pixels or comparisons between two renders, so no reference pictures
 * are needed. The sample coordinates are worked out from the rectangle handed to each function, so
 * changing a shape's proportions in the kit means recalculating them here. The font and
 * reduced-motion tests check returned values instead. The reduced-motion test changes settings
 * that belong to the whole process and clears them again as it goes.
 */
#include "DrawingKit.h"
#include "RenderHelpers.h"
#include "TestEnvironment.h"
#include "platform/SystemLook.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orvane;
using orvane::test::countPixels;
using orvane::test::render;
using orvane::test::sameImages;

namespace
{
// The limits are loose so that shaded or slightly blended arc pixels still count. Alpha is not
// looked at.
bool isPureGreen (juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 60 && c.getBlue() < 60; }
} // namespace

TEST (DrawingKit, SprinkleColours)
{
    const juce::uint32 expected[] = {0xFFFF2D55, 0xFFFFD400, 0xFF00D4FF, 0xFF3EE07A, 0xFF8A4DFF, 0xFFFF7A1A, 0xFFFFFFFF};
    // The loop is bounded by the kit's constant, so the expected list needs an entry for each
    // colour that constant counts.
    for (int i = 0; i < numSprinkleColours; ++i)
        EXPECT_EQ (sprinkleColours()[i].getARGB(), expected[i]) << i;
    // This compares addresses, not colours: repeated calls must return the same table.
    EXPECT_EQ (sprinkleColours(), sprinkleColours());
}

TEST (DrawingKit, FontMakersUseTheFamilyFacesAndLimitHeights)
{
    // Both ends of the limit are tried, one on each maker: 0 rises to 0.1 and a million drops to
    // 10000, while 11 and 50 pass unchanged.
    EXPECT_FLOAT_EQ (makeUiFont (0.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (makeUiFont (11.0f).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (makeTitleFont (50.0f).getHeight(), 50.0f);
    EXPECT_FLOAT_EQ (makeTitleFont (1.0e6f).getHeight(), 10000.0f);

    const auto title = makeTitleFont (20.0f), ui = makeUiFont (20.0f);
#if !JUCE_WINDOWS
    // Built from the embedded faces, so metrics do not depend on installed fonts.
    EXPECT_EQ (title.getTypefaceName(), "Lato");
    EXPECT_EQ (title.getTypefaceStyle(), "Black");
    EXPECT_EQ (ui.getTypefaceName(), "Lato");
    EXPECT_EQ (ui.getTypefaceStyle(), "Bold");
#else
    // The system's own faces.
    EXPECT_EQ (title.getTypefaceName(), "Segoe UI Black");
    // The title face has its weight in the family name, whereas the label face has it in the
    // style, so a style is checked just for the label.
    EXPECT_EQ (ui.getTypefaceName(), "Segoe UI");
    EXPECT_EQ (ui.getTypefaceStyle(), "Bold");
#endif
    // the heavier title face sets the same text wider
    EXPECT_GT (title.getStringWidthFloat ("ORVANE"), ui.getStringWidthFloat ("ORVANE"));
    // The comparison above would also hold for two tiny widths. Forty pixels for six letters asks
    // for nearly 7 px a letter at height 20.
    EXPECT_GT (title.getStringWidthFloat ("ORVANE"), 40.0f);
}

TEST (DrawingKit, ReducedMotion)
{
    platform::setReducedMotionOverride (true);
    EXPECT_TRUE (isReducedMotion());
    platform::setReducedMotionOverride (false);
    EXPECT_FALSE (isReducedMotion());
    // Clearing the override hands the decision back to the platform, which the environment checks
    // below rely on, and keeps the forced value from reaching later tests.
    platform::setReducedMotionOverride (std::nullopt);

#if !JUCE_WINDOWS
    // Windows asks the system's own animation setting instead.
    test::setEnvironmentVariable ("ORVANE_REDUCED_MOTION", "1");
    // The answer has to follow each change made within one process, so it cannot be remembered
    // from the first call. "0" counts as off, not merely as set.
    EXPECT_TRUE (isReducedMotion());
    test::setEnvironmentVariable ("ORVANE_REDUCED_MOTION", "0");
    EXPECT_FALSE (isReducedMotion());
    test::setEnvironmentVariable ("ORVANE_REDUCED_MOTION", nullptr);
    EXPECT_FALSE (isReducedMotion());
#endif

    // the Windows query: only a successful call saying "off" reduces motion
    EXPECT_TRUE (platform::reducedMotionFromQuery (true, 0));
    EXPECT_FALSE (platform::reducedMotionFromQuery (true, 1));
    // The same 0 that means "off" after a successful call carries no meaning after a failed one,
    // so motion stays on.
    EXPECT_FALSE (platform::reducedMotionFromQuery (false, 0));
}

TEST (DrawingKit, PillButtonPastelOrExactColour)
{
    const auto face = [] (bool exact)
    {
        return render (140, 60, [&] (juce::Graphics& g)
                       {
                           // The rectangle has to be a named variable because drawPillButton takes
                           // it by non-const reference and can change it.
                           juce::Rectangle<float> r (20, 10, 100, 40);
                           drawPillButton (g, r, juce::Colour (0xffff0000), exact, false, false, juce::Colours::white); });
    };
    // below the gloss, in the body: red at saturation 0.45 then brighter(0.55) is (255, 180, 180)
    const auto pastel = face (false).getPixelAt (70, 42);
    EXPECT_GT (pastel.getRed(), 230);
    // Saturation 0.45 turns red's green and blue into about 140, and brighter(0.55) lifts them to
    // 255 - 115 / 1.55, about 180. The range 145 to 195 leaves room for the body's shading.
    EXPECT_NEAR (pastel.getGreen(), 170, 25);
    EXPECT_NEAR (pastel.getGreen(), pastel.getBlue(), 3);

    const auto exact = face (true).getPixelAt (70, 42);
    EXPECT_GT (exact.getRed(), 200);
    EXPECT_LT (exact.getGreen(), 40);
    EXPECT_LT (exact.getBlue(), 40);
}

TEST (DrawingKit, PillButtonGlowAndPressedShrink)
{
    struct Case
    {
        bool glow, pressed, glowVisible;
    };
    // The last case asks for a glow on a pressed button and expects none: pressing wins.
    for (const auto& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}})
    {
        // Made anew in each round, because a press rewrites it.
        juce::Rectangle<float> r (20, 20, 100, 40);
        const auto image = render (140, 80, [&] (juce::Graphics& g)
                                   { drawPillButton (g, r, juce::Colour (0xff2a9dff), true, c.glow, c.pressed, juce::Colour (0xffffffff)); });
        // 4 px left of the face only the glow reaches (the drop shadow starts 1 px out)
        EXPECT_EQ (image.getPixelAt (16, 40).getAlpha() != 0, c.glowVisible) << c.glow << c.pressed;

        if (c.pressed)
        {
            // The 100 x 40 face loses 4 px of width and 2.4 px of height around its centre, then
            // sinks 2 px: x = 20 + 2 and y = 20 + 1.2 + 2.
            EXPECT_FLOAT_EQ (r.getX(), 22.0f);
            EXPECT_FLOAT_EQ (r.getY(), 23.2f);
            EXPECT_FLOAT_EQ (r.getWidth(), 96.0f);
            EXPECT_FLOAT_EQ (r.getHeight(), 37.6f);
            // no lip below the shrunk face
            EXPECT_EQ (image.getPixelAt (70, 62).getAlpha(), 0);
        }
        else
        {
            EXPECT_EQ (r, juce::Rectangle<float> (20, 20, 100, 40));
            EXPECT_NE (image.getPixelAt (70, 61).getAlpha(), 0); // lip and shadow
        }
    }
}

TEST (DrawingKit, PillBadgeHaloKeepsColourWithoutLightens)
{
    for (const auto halo : {false, true})
    {
        const auto image = render (140, 40, [&] (juce::Graphics& g)
                                   { drawPillBadge (g, {20, 10, 100, 20}, juce::Colour (0xffff0000), halo); });
        EXPECT_EQ (image.getPixelAt (18, 20).getAlpha() != 0, halo) << "halo ring 3 px outside";
        const auto body = image.getPixelAt (70, 25);
        EXPECT_GT (body.getRed(), 180);
        // The flag decides the body colour as well as the ring: with a halo the red stays nearly
        // pure, without one it is lightened.
        if (halo)
            EXPECT_LT (body.getGreen(), 40);
        else
            EXPECT_GT (body.getGreen(), 110); // (255, 195, 195) before the gradient
    }
}

TEST (DrawingKit, SprinkleFaceIsStableAndFillsByProgress)
{
    const auto face = [] (float progress)
    { return render (200, 60, [&] (juce::Graphics& g)
                     { drawSprinkleFace (g, {10, 10, 180, 40}, progress, false, false); }); };

    const auto empty = face (0.0f);
    EXPECT_TRUE (sameImages (empty, face (0.0f))); // same thirty sprinkles every paint

    // The face spans x 10 to 190, so half progress ends at 10 + 90 = 100. The two areas cover
    // columns 10 to 99 and 101 to 199, leaving out column 100, where the fill's edge may blend.
    const auto half = face (0.5f);
    EXPECT_FALSE (sameImages (empty, half, {10, 0, 90, 60}));
    EXPECT_TRUE (sameImages (empty, half, {101, 0, 99, 60}));

    // Progress above 1 is drawn as a full face.
    EXPECT_TRUE (sameImages (face (1.0f), face (1.5f)));
    // Shows that the right half does change once the fill reaches it, which gives the equality at
    // half progress its meaning.
    EXPECT_FALSE (sameImages (face (1.0f), half, {101, 0, 99, 60}));
}

TEST (DrawingKit, KnobImageRingShowsTheValue)
{
    const auto& images = getKnobImage ("nubrel", 128);
    const auto knob = [&] (float p)
    { return render (120, 120, [&] (juce::Graphics& g)
                     { drawKnobImage (g, {10, 10, 100, 100}, p, images, juce::Colour (0xff00ff00), false); }); };

    const auto atZero = knob (0.0f);
    // Green is the arc colour, so a count of zero also shows that the knob picture has no such
    // pixels to disturb the count at full value.
    EXPECT_EQ (countPixels (atZero, isPureGreen), 0);
    EXPECT_TRUE (sameImages (atZero, knob (0.0005f))); // too small for the coloured arc, still frame 0
    EXPECT_GT (countPixels (knob (1.0f), isPureGreen), 100);
    EXPECT_FALSE (sameImages (knob (0.5f), knob (0.52f))); // a later frame
}

TEST (DrawingKit, KnobImageDrawsBaseFrameAndFaceInPlace)
{
    // A strip whose frame t is filled with grey level 4t shows which frame is drawn.
    KnobImages images;
    // Level 4t peaks at 252 for frame 63 and so fits a channel. The face stays null, leaving the
    // strip as the picture to sample.
    images.base = juce::Image (juce::Image::ARGB, 20, 20 * 64, true);
    for (int t = 0; t < 64; ++t)
        images.base.clear ({0, t * 20, 20, 20}, juce::Colour::greyLevel ((float) (4 * t) / 255.0f));
    images.frameCount = 64;

    // Half of the last index is 31.5 and frame 32 is expected. A value of 1 must stop at 63, the
    // strip's last frame.
    for (const auto& [p, frame] : {std::pair{0.0f, 0}, std::pair{0.5f, 32}, std::pair{1.0f, 63}})
    {
        const auto image = render (100, 100, [&] (juce::Graphics& g)
                                   { drawKnobImage (g, {0, 0, 80, 94}, p, images, juce::Colour (0x00000000), false); });
        // Neighbouring frames differ by 4 levels, so a tolerance of 2 still rejects a frame that
        // is one off. The transparent arc colour keeps the ring out of the reading.
        EXPECT_NEAR (image.getPixelAt (40, 20).getRed(), 4 * frame, 2) << p;
        EXPECT_EQ (image.getPixelAt (85, 20).getAlpha(), 0); // dest is 80 x 94
    }
}

TEST (DrawingKit, VectorKnobAtHalfPointsStraightUp)
{
    const auto knob = [] (float p)
    { return render (100, 100, [&] (juce::Graphics& g)
                     { drawVectorKnob (g, {0, 0, 100, 100}, p, juce::Colour (0xff00ff00), juce::Colour (0xff0000ff)); }); };
    // d = 96, centre (50, 50); arc radius 46; cap C = 0.74 * 0.74 * 96, pointer 0.36 C above the centre
    const auto half = knob (0.5f);
    // The arc's top lies at 50 - 46 = row 4. C is about 52.6, so the pointer sample lies at 50 -
    // 18.9, row 31.
    EXPECT_TRUE (isPureGreen (half.getPixelAt (50, 4)));
    const auto pointer = half.getPixelAt (50, 31);
    EXPECT_GT (pointer.getBlue(), 200);
    EXPECT_LT (pointer.getRed(), 60);

    const auto zero = knob (0.0f);
    EXPECT_FALSE (isPureGreen (zero.getPixelAt (50, 4)));
    EXPECT_GT (zero.getPixelAt (50, 4).getAlpha(), 60); // the dark track
    // At zero the pointer has turned away from the top, so its blue must be gone from this spot.
    EXPECT_LT (zero.getPixelAt (50, 31).getBlue(), 200);
}

TEST (DrawingKit, FaderCapFollowsTheLevel)
{
    const auto fader = [] (float p)
    { return render (60, 100, [&] (juce::Graphics& g)
                     { drawFader (g, {0, 0, 60, 100}, p, juce::Colour (0xff00ff00)); }); };
    // Full alpha is required so that partly covered edge pixels do not pass as the cap.
    const auto isCapRed = [] (juce::Colour c)
    { return c.getRed() > 180 && c.getGreen() < 140 && c.getAlpha() == 255; };
    // track 7..93; the cap's centre row is the level's top
    const auto bottom = fader (0.0f), top = fader (1.0f);
    EXPECT_TRUE (isCapRed (bottom.getPixelAt (16, 93)));
    EXPECT_FALSE (isCapRed (bottom.getPixelAt (16, 50)));
    EXPECT_TRUE (isCapRed (top.getPixelAt (16, 7)));
    EXPECT_FALSE (isCapRed (top.getPixelAt (16, 93)));
    EXPECT_EQ (countPixels (bottom, isPureGreen), 0); // zero-height level bar
    EXPECT_GT (countPixels (top, isPureGreen), 200);
}

TEST (DrawingKit, SparkleIsConcaveAndStarOutlineScales)
{
    const auto sparkle = render (40, 40, [] (juce::Graphics& g)
                                 { drawSparkle (g, {20, 20}, 16, juce::Colours::white); });
    EXPECT_EQ (sparkle.getPixelAt (20, 20).getAlpha(), 255);
    EXPECT_GT (sparkle.getPixelAt (20, 14).getAlpha(), 200);
    // This point is about 11 px from the centre, inside a circle of radius 16, yet must be empty
    // because the sides curve inwards between the points.
    EXPECT_EQ (sparkle.getPixelAt (28, 12).getAlpha(), 0);

    // outline max(0.08 r, 1.2): the black rim below the bottom-left point grows with r
    const auto darkRim = [] (float radius)
    {
        const auto image = render (80, 80, [&] (juce::Graphics& g)
                                   { drawStar (g, {40, 40}, radius, juce::Colours::white, 0.0f); });
        return countPixels (image, [] (juce::Colour c)
                            { return c.getAlpha() > 128 && c.getBrightness() < 0.3f; });
    };
    // The widths are 0.08 * 30 = 2.4 and the minimum 1.2, so the area should grow about 3 * 2 = 6
    // times. A rim of constant width would grow about 3 times and fail; 4.5 leaves slack for pixel
    // rounding.
    EXPECT_GT (darkRim (30.0f), 4.5 * darkRim (10.0f)); // three times the length, twice the width
}

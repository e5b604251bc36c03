/*
 * Checks that the shared look and feel turns JUCE's draw callbacks into the right calls to the
 * drawing kit. Several cases paint the same picture twice, once through sharedLookAndFeel() and
 * once by calling the kit directly, and demand identical pixels, so area, proportion and colours
 * must all agree. The other drawing cases measure the picture instead, by counting pixels of one
 * colour or finding the first matching row or column. Button and knob variants are selected
 * through component properties, which each test sets before it renders.
 */
#include "DrawingKit.h"
#include "OrvaneLookAndFeel.h"
#include "RenderHelpers.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::countPixels;
using orvane::test::render;
using orvane::test::sameImages;

namespace
{
// A pixel must be nearly opaque to pass. The blue limit rejects white glints, and the button
// colour 0xff2a9dff used below fails on red, which is only 42.
bool isYellow (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 170 && c.getBlue() < 90 && c.getAlpha() > 200; }

// Scans row by row, so the first hit is the highest one; -1 means no pixel matched. The plain
// function pointer accepts only functions and lambdas without captures.
int topmostRow (const juce::Image& image, bool (*match) (juce::Colour))
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (match (image.getPixelAt (x, y)))
                return y;
    return -1;
}

// Columns form the outer loop, so the first hit is the leftmost. The alpha limit of 64 skips faint
// antialiased edges, which would otherwise shift the result by a pixel.
int leftmostOpaqueColumn (const juce::Image& image)
{
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 64)
                return x;
    return -1;
}

// Start and end angles of 0 and 1 are merely passed along. The reference pictures must use the
// same area {5, 5, 90, 90} and position 0.4 to match.
juce::Image rotary (juce::Slider& slider)
{
    return render (100, 100, [&] (juce::Graphics& g)
                   { sharedLookAndFeel().drawRotarySlider (g, 5, 5, 90, 90, 0.4f, 0.0f, 1.0f, slider); });
}
} // namespace

TEST (LookAndFeel, OneSharedInstanceWithMenuAndTooltipColours)
{
    auto& lf = sharedLookAndFeel();
    // Compares addresses, so a function that built a new object for each call would fail here.
    EXPECT_EQ (&lf, &sharedLookAndFeel());
    EXPECT_EQ (lf.findColour (0x1000700).getARGB(), 0xff1b1030u);
    EXPECT_EQ (lf.findColour (0x1000900).getARGB(), 0xffff2d95u);
    EXPECT_EQ (lf.findColour (0x1001b00).getARGB(), 0xff1b1030u);
}

TEST (LookAndFeel, FontsAndThumb)
{
    auto& lf = sharedLookAndFeel();
    juce::TextButton button;
    // The font is half the button height, capped at 14: 20 gives 10, 28 just reaches the cap and
    // 60 stays at 14.
    for (const auto& [height, fontHeight] : {std::pair{20, 10.0f}, std::pair{10, 5.0f}, std::pair{28, 14.0f}, std::pair{60, 14.0f}})
        EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, height).getHeight(), fontHeight) << height;
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefaceStyle(), makeTitleFont (14).getTypefaceStyle());

    juce::Label label;
    label.setFont (juce::Font (11.0f));
    // The label keeps its own height of 11, while the typeface style comes from the UI font.
    const auto labelFont = lf.getLabelFont (label);
    EXPECT_FLOAT_EQ (labelFont.getHeight(), 11.0f);
    EXPECT_EQ (labelFont.getTypefaceStyle(), makeUiFont (11).getTypefaceStyle());

    juce::Slider slider;
    EXPECT_EQ (lf.getSliderThumbRadius (slider), 9);
}

TEST (LookAndFeel, RotaryKnobUsesProductImagesElseVectorKnob)
{
    juce::Slider plain, unknown, product;
    // All three sliders get the same colours, so only the "knob" property can make their pictures
    // differ. Green arc and blue pointer are distinct, which exposes swapped arguments.
    for (auto* s : {&plain, &unknown, &product})
    {
        s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00ff00));
        s->setColour (juce::Slider::thumbColourId, juce::Colour (0xff0000ff));
    }
    unknown.getProperties().set ("knob", "nosuch");
    product.getProperties().set ("knob", "nubrel");

    const auto vector = render (100, 100, [] (juce::Graphics& g)
                                { drawVectorKnob (g, {5, 5, 90, 90}, 0.4f, juce::Colour (0xff00ff00), juce::Colour (0xff0000ff)); });
    // The exact comparison also depends on the image size: another size than 128 would be scaled
    // differently and change pixels.
    const auto image = render (100, 100, [] (juce::Graphics& g)
                               { drawKnobImage (g, {5, 5, 90, 90}, 0.4f, getKnobImage ("nubrel", 128), juce::Colour (0xff00ff00), false); });

    EXPECT_TRUE (sameImages (rotary (plain), vector));
    EXPECT_TRUE (sameImages (rotary (unknown), vector));
    EXPECT_TRUE (sameImages (rotary (product), image));
}

TEST (LookAndFeel, VerticalSliderIsTheFader)
{
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff2d95));
    // position 3/4 of the way down the track is a proportion of 0.25 from the bottom
    const auto viaLook = render (60, 120, [&] (juce::Graphics& g)
                                 { sharedLookAndFeel().drawLinearSlider (g, 0, 10, 60, 100, 85.0f, 110.0f, 10.0f, juce::Slider::LinearVertical, slider); });
    // The track runs from 110 at the bottom to 10 at the top, so position 85 gives (110 - 85) /
    // (110 - 10) = 0.25.
    const auto direct = render (60, 120, [] (juce::Graphics& g)
                                { drawFader (g, {0, 10, 60, 100}, 0.25f, juce::Colour (0xffff2d95)); });
    EXPECT_TRUE (sameImages (viaLook, direct));
}

TEST (LookAndFeel, SprinkleCaptionIsWhiteWithDarkBorderWhateverItsState)
{
    juce::TextButton button ("SPRINKLE");
    button.setSize (170, 52);
    button.getProperties().set ("sprinkle", true);
    const auto caption = [&] (bool on)
    {
        button.setToggleState (on, juce::dontSendNotification);
        return render (170, 52, [&] (juce::Graphics& g)
                       { sharedLookAndFeel().drawButtonText (g, button, false, false); });
    };
    const auto off = caption (false);
    EXPECT_TRUE (sameImages (off, caption (true)));
    // Exact colour equality counts only fully covered pixels, not blended edges, so the threshold
    // of 100 asks for solid areas of fill and border.
    EXPECT_GT (countPixels (off, [] (juce::Colour c)
                            { return c == juce::Colours::white; }),
               100);
    EXPECT_GT (countPixels (off, [] (juce::Colour c)
                            { return c == juce::Colour (0xff1b1030); }),
               100);
}

TEST (LookAndFeel, SprinkleBackgroundShowsProgress)
{
    juce::TextButton button ("SPRINKLE");
    button.setSize (170, 52);
    button.getProperties().set ("sprinkle", true);
    const auto background = [&] (double progress)
    {
        button.getProperties().set ("progress", progress);
        return render (170, 52, [&] (juce::Graphics& g)
                       { sharedLookAndFeel().drawButtonBackground (g, button, juce::Colours::red, false, false); });
    };
    // The face is inset by 4.5 on each side (170 - 9 = 161, 52 - 9 = 43), leaving room for the rim
    // painted outside it. The red passed above must have no effect on the result.
    const auto direct = render (170, 52, [] (juce::Graphics& g)
                                { drawSprinkleFace (g, {4.5f, 4.5f, 161, 43}, 0.5f, false, false); });
    EXPECT_TRUE (sameImages (background (0.5), direct));
    // Guards against a face that ignores the property and happens to be drawn half full.
    EXPECT_FALSE (sameImages (background (0.0), direct));
}

TEST (LookAndFeel, PresetIconSitsTwoPixelsLowerWhenPressed)
{
    juce::TextButton button ("Forest Rain");
    button.setSize (150, 30);
    button.getProperties().set ("popIcon", 0);
    const auto starTop = [&] (bool down)
    {
        const auto image = render (150, 30, [&] (juce::Graphics& g)
                                   { sharedLookAndFeel().drawButtonBackground (g, button, juce::Colour (0xff2a9dff), false, down); });
        return topmostRow (image, isYellow);
    };
    const auto up = starTop (false);
    // Stops the test if no yellow was found, since -1 would make the comparison below meaningless.
    ASSERT_GE (up, 0);
    EXPECT_EQ (starTop (true), up + 2);
}

TEST (LookAndFeel, PresetTextStartsAfterTheIcon)
{
    // 30 high: icon square 11, text area from x = 8 + min(w - 16, 24)
    juce::TextButton button ("Forest Rain");
    button.setSize (120, 30);
    const auto textLeft = [&]
    {
        return leftmostOpaqueColumn (render (120, 30, [&] (juce::Graphics& g)
                                             { sharedLookAndFeel().drawButtonText (g, button, false, false); }));
    };
    const auto withoutIcon = textLeft();
    button.getProperties().set ("popIcon", 1);
    const auto withIcon = textLeft();
    // At width 120 the formula gives 8 + min(104, 24) = 32, so no glyph pixel may lie further
    // left.
    EXPECT_GE (withIcon, 32);
    EXPECT_LT (withoutIcon, withIcon);
}

// Draws the installer's own images: the logo, the tray the knobs land in and
// a cloud. Vector drawing into ARGB images with no randomness; the logo's
// lettering uses the Lato Black outlines read from the font file, so the
// output is the same on every run.
//
// Usage: orvane_installer_artwork [--check] <output folder> <Lato-Black.ttf>

#include "ArtKit.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>

namespace
{
namespace artkit = orvane::artkit;
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Path;

constexpr float pi = juce::MathConstants<float>::pi;

// 480 x 142: the family word in bubbly letters with a white rim and a shadow.
Image makeLogo (const juce::Typeface::Ptr& typeface)
{
    constexpr int w = 480, h = 142;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);

    // The text is laid out at the origin because its position and size are provisional: the
    // transform below scales it, proportions kept, into the 432 x 92 box at (24, 18). The space
    // around that box is needed for the rim, shadow and sparkles.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (typeface).withHeight (112.0f).withExtraKerningFactor (0.02f), "ORVANE", 0.0f, 0.0f);
    Path text;
    glyphs.createPath (text);
    const auto fitted = text.getTransformToScaleToFit ({24.0f, 18.0f, 432.0f, 92.0f}, true);
    text.applyTransform (fitted);

    // The shadow is drawn first, 7 px lower, so that the later layers cover all but its lower
    // edge.
    auto shadow = text;
    shadow.applyTransform (juce::AffineTransform::translation (0.0f, 7.0f));
    g.setColour (Colour (0x551B1030));
    g.strokePath (shadow, juce::PathStrokeType (16.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (shadow);

    // A stroke is centred on the outline, so 17 px reaches 8.5 px outwards and the white 11 px on
    // top reaches 5.5 px. That leaves a 3 px dark edge around the white rim; the gradient fill
    // further down covers the inner halves.
    g.setColour (Colour (0xFF1B1030));
    g.strokePath (text, juce::PathStrokeType (17.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white);
    g.strokePath (text, juce::PathStrokeType (11.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto area = text.getBounds();
    juce::ColourGradient fill (Colour (0xFFFF4FA8), area.getX(), area.getY(), Colour (0xFF8A4DFF), area.getRight(), area.getBottom(), false);
    fill.addColour (0.5, Colour (0xFFFF7ADB));
    g.setGradientFill (fill);
    g.fillPath (text);

    // gloss over the upper half of the letters
    {
        // The saved state ends the clip to the letters with this block. Without it the sparkles,
        // which lie around the word, would be clipped as well.
        Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (text);
        // The white fades to nothing exactly at the centre line where the filled rectangle ends,
        // so the gloss shows no hard lower edge.
        juce::ColourGradient gloss (juce::Colours::white.withAlpha (0.6f), 0.0f, area.getY(), juce::Colours::white.withAlpha (0.0f), 0.0f, area.getCentreY(), false);
        g.setGradientFill (gloss);
        g.fillRect (area.withHeight (area.getHeight() * 0.5f));
    }

    const struct
    {
        float x, y, r;
        juce::uint32 colour;
    } sparkles[] = {{14.0f, 22.0f, 11.0f, 0xFFFFD400}, {462.0f, 30.0f, 13.0f, 0xFF35C8FF}, {450.0f, 118.0f, 8.0f, 0xFFFF2D95}, {30.0f, 120.0f, 7.0f, 0xFF3EE07A}};
    // The outline goes under the fill, which hides its inner half: about 1.25 px of the 2.5 px
    // stroke stays visible.
    for (const auto& s : sparkles)
    {
        const auto p = artkit::sparklePath (s.x, s.y, s.r);
        g.setColour (Colour (0xFF1B1030));
        g.strokePath (p, juce::PathStrokeType (2.5f));
        g.setColour (Colour (s.colour));
        g.fillPath (p);
    }
    return image;
}

// 900 x 165: a pastel tray with twelve dimples where the knobs land. The
// dimple centres follow the view's landing slots (x from a 1200-wide design
// grid, y at 36 % of the height).
Image makeTray()
{
    constexpr int w = 900, h = 165;
    constexpr float fw = (float) w, fh = (float) h;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);

    Path body;
    // The body spans y 14 to 145 (165 - 34 = 131 high). Its shadow, moved down by 10, ends at 155
    // and so still fits into the image.
    body.addRoundedRectangle (8.0f, 14.0f, fw - 16.0f, fh - 34.0f, 44.0f);
    auto shadow = body;
    shadow.applyTransform (juce::AffineTransform::translation (0.0f, 10.0f));
    g.setColour (Colour (0x401B1030));
    g.fillPath (shadow);

    juce::ColourGradient fill (Colour (0xFFFFF4FA), 0.0f, 14.0f, Colour (0xFFF3B8D8), 0.0f, fh - 20.0f, false);
    fill.addColour (0.55, Colour (0xFFFFD6EA));
    g.setGradientFill (fill);
    g.fillPath (body);

    // front lip
    Path lip;
    // Starts at y 103 and is 42 high, so its bottom edge meets the body's at 145. The radius of 21
    // is half the height and rounds the ends fully.
    lip.addRoundedRectangle (8.0f, fh - 62.0f, fw - 16.0f, 42.0f, 21.0f);
    juce::ColourGradient lipFill (Colour (0xFFE58CC0), 0.0f, fh - 62.0f, Colour (0xFFC45E9E), 0.0f, fh - 20.0f, false);
    g.setGradientFill (lipFill);
    g.fillPath (lip);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRoundedRectangle (40.0f, fh - 56.0f, fw - 80.0f, 6.0f, 3.0f);

    // Stroked after the lip so that the outline runs over the lip's edge instead of being covered
    // by it.
    g.setColour (Colour (0xFF1B1030));
    g.strokePath (body, juce::PathStrokeType (4.0f));

    for (int j = 0; j < 12; ++j)
    {
        // The offset 5.225 is 5.5 x 0.95, half the length of the row, which centres the twelve
        // dimples. For j = 0 this gives (-505.6 + 600) / 1200 x 900 = 70.8 px; the next ones
        // follow about 69 px apart, leaving some 5 px between the 64 px wide ellipses.
        const auto cx = (((float) j * 0.95f - 5.225f) * 96.774f + 600.0f) / 1200.0f * fw;
        const auto cy = 0.36f * fh;
        // The ellipse reaches from 12 px above cy to 28 px below it, so its middle lies 8 px under
        // the landing point.
        const juce::Rectangle<float> dimple (cx - 32.0f, cy - 12.0f, 64.0f, 40.0f);
        // Dark at the top and light at the bottom makes the ellipse read as a hollow.
        juce::ColourGradient hole (Colour (0xFFC97FB0), cx, dimple.getY(), Colour (0xFFFFE8F4), cx, dimple.getBottom(), false);
        g.setGradientFill (hole);
        g.fillEllipse (dimple);
        g.setColour (Colour (0x991B1030));
        g.drawEllipse (dimple, 2.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.fillRoundedRectangle (60.0f, 22.0f, fw - 120.0f, 5.0f, 2.5f);
    return image;
}

// 300 x 165: a soft white cloud of overlapping circles.
Image makeCloud()
{
    constexpr int w = 300, h = 165;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);

    Path cloud;
    cloud.addEllipse (20.0f, 70.0f, 90.0f, 80.0f);
    cloud.addEllipse (70.0f, 30.0f, 110.0f, 110.0f);
    cloud.addEllipse (150.0f, 45.0f, 100.0f, 95.0f);
    cloud.addEllipse (205.0f, 80.0f, 80.0f, 70.0f);
    cloud.addRoundedRectangle (45.0f, 100.0f, 215.0f, 50.0f, 25.0f);
    // Non-zero winding fuses the overlapping shapes into one; with even-odd filling, areas covered
    // twice would become holes. It is set before the copy below so that the shadow fills the same
    // way.
    cloud.setUsingNonZeroWinding (true);

    auto shadow = cloud;
    shadow.applyTransform (juce::AffineTransform::translation (0.0f, 6.0f));
    g.setColour (Colour (0x30A070C0));
    g.fillPath (shadow);

    // The gradient's ends, y 30 and 150, are the top and bottom of the combined shapes.
    juce::ColourGradient fill (juce::Colours::white, 0.0f, 30.0f, Colour (0xFFE8EEFF), 0.0f, 150.0f, false);
    g.setGradientFill (fill);
    g.fillPath (cloud);

    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillEllipse (95.0f, 45.0f, 50.0f, 24.0f);
    return image;
}
} // namespace

// Returns 0 when every image succeeded, 1 when the font, the folder or an image failed, and 2 for
// wrong arguments.
int main (int argc, char** argv)
{
    const auto check = argc == 4 && juce::String (argv[1]) == "--check";
    if (argc != 3 && !check)
    {
        std::fprintf (stderr, "usage: %s [--check] <output folder> <Lato-Black.ttf>\n", argv[0]);
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Counting from the end finds both paths with or without --check. Relative paths resolve
    // against the working directory, absolute ones are taken as they are.
    const auto folder = cwd.getChildFile (juce::String::fromUTF8 (argv[argc - 2]));
    const auto fontFile = cwd.getChildFile (juce::String::fromUTF8 (argv[argc - 1]));

    juce::MemoryBlock fontData;
    if (!fontFile.loadFileAsData (fontData))
    {
        std::fprintf (stderr, "cannot read %s\n", fontFile.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    // A --check run does not create the output folder.
    if (!check && !folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    int failures = 0;
    // A failure is counted and the remaining images are still processed, so one run covers all
    // three.
    const auto emit = [&] (const Image& image, const char* fileName)
    {
        if (!orvane::artkit::emitPng (image, folder.getChildFile (fileName), check))
            ++failures;
    };
    emit (makeLogo (typeface), "logo.png");
    emit (makeTray(), "tray.png");
    emit (makeCloud(), "cloud.png");
    return failures == 0 ? 0 : 1;
}

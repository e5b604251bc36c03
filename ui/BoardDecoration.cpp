/*
 * Paints the board and its ornaments as vector shapes, working from back to front, so the order of
 * statements decides what covers what. The background fills its whole rectangle and lets the
 * swoosh and bubbles run past the edge, so rounded corners appear only if the caller clips with
 * clipToBoardShape first. Clip, bezel and frame share the corner size 34 and must change together.
 * Nothing is remembered between calls: position, size, colours and seed all come from the
 * arguments.
 */
#include "BoardDecoration.h"

#include "DrawingKit.h"
#include "KitShapes.h"

#include <cmath>

namespace orvane
{
namespace
{
using juce::Colour;
using juce::ColourGradient;
using juce::Path;
using juce::PathStrokeType;
using juce::Rectangle;

using kit::black;
using kit::box;
using kit::pi;
using kit::vertical;
using kit::white;

// Insets such as r - 2 can push a small corner below zero, so it is clamped here and in the two
// helpers below.
Path rounded (Rectangle<float> r, float corner)
{
    Path path;
    path.addRoundedRectangle (r, juce::jmax (0.0f, corner));
    return path;
}

void fillRounded (juce::Graphics& g, Rectangle<float> r, float corner) { g.fillRoundedRectangle (r, juce::jmax (0.0f, corner)); }

void outlineRounded (juce::Graphics& g, Rectangle<float> r, float corner, float thickness)
{
    g.drawRoundedRectangle (r, juce::jmax (0.0f, corner), thickness);
}

// Takes a diameter, so callers that hold a radius pass 2 * r.
Rectangle<float> centredCircle (float cx, float cy, float diameter)
{
    return {cx - diameter / 2, cy - diameter / 2, diameter, diameter};
}
} // namespace

// Intersects with the clip already set and stays in force until the caller restores the graphics
// state, which is why drawBoardBezel saves it first.
void clipToBoardShape (juce::Graphics& g, Rectangle<float> area)
{
    g.reduceClipRegion (rounded (area, 34.0f));
}

void drawBoardBackground (juce::Graphics& g, Rectangle<float> area, const std::array<uint32_t, 6>& argb, int seed)
{
    // The other overload reads through a bare pointer; this local array outlives that call, which
    // is all it needs.
    const Colour palette[6] = {Colour (argb[0]), Colour (argb[1]), Colour (argb[2]), Colour (argb[3]), Colour (argb[4]), Colour (argb[5])};
    drawBoardBackground (g, area, palette, seed);
}

void drawBoardBackground (juce::Graphics& g, Rectangle<float> area, const Colour* palette, int seed)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto right = x + w, bottom = y + h;
    const Colour paper (0xfffff2f8);

    // Moves the colour 30% of the way to the pale paper tone: a channel of 0 becomes about 76
    // where paper has 255. The right half is then painted over with the second colour.
    g.setColour (palette[0].interpolatedWith (paper, 0.3f));
    g.fillRect (area);
    g.setColour (palette[1].interpolatedWith (paper, 0.3f));
    g.fillRect (box (x + w / 2, y, w / 2, h));

    g.setColour (white (26));
    // Sixteen columns, 14 apart, cover the right-hand 220 pixels. The dots grow from 1 pixel at
    // the left to 1 + 5 * 210 / 220, about 5.8, in the last column.
    for (auto b = y; b < bottom; b += 14.0f)
        for (auto l = right - 220.0f; l < right; l += 14.0f)
            g.fillEllipse (centredCircle (l, b, 1.0f + 5.0f * (l - (right - 220.0f)) / 220.0f));

    // Both ends lie 10 pixels beyond the sides, which keeps the round caps out of view once the
    // board is clipped. The offsets are fixed pixels and do not scale; the two curves share a
    // tangent at the middle only when w is 800.
    Path swoosh;
    swoosh.startNewSubPath (x - 10, y + 40);
    swoosh.cubicTo (x + 260, y - 40, x + 200, bottom + 60, x + w / 2, bottom - 30);
    swoosh.cubicTo (x + w / 2 + 200, bottom - 120, right - 120, y + 200, right + 10, y + 60);
    g.setColour (white (140));
    g.strokePath (swoosh, PathStrokeType (3.0f, PathStrokeType::curved, PathStrokeType::rounded));

    drawCartoonEye (g, {right - 96, y + 34}, 30.0f, palette[2]);
    drawCartoonEye (g, {right - 36, y + 30}, 30.0f, palette[2]);
    drawStar (g, {right - 280, y + 78}, 14.0f, palette[3], 0.3f);
    drawStar (g, {right - 300, y + 22}, 9.0f, Colour (0xffffffff), 0.1f);
    drawRivet (g, {right - 150, y + 76}, 9.0f, palette[2]);

    // The cast comes before the multiplication, so the product is formed in 64 bits: seed 255
    // gives 2019362. One generator feeds both loops, so changing the number of bubbles also moves
    // every sparkle.
    juce::Random random ((juce::int64) seed * 7919 + 17);
    for (int i = 0; i < 14; ++i)
    {
        // Drawn into named values because C++ leaves the order of function arguments open, and
        // another order would change the picture for a given seed. The first value sets the
        // radius, from 4 up to 18.
        const auto u1 = random.nextFloat();
        const auto u2 = random.nextFloat();
        const auto u3 = random.nextFloat();
        drawBubble (g, {x + w * u2, y + h * u3}, 14.0f * u1 + 4.0f);
    }
    for (int i = 0; i < 10; ++i)
    {
        const auto s1 = random.nextFloat();
        const auto s2 = random.nextFloat();
        const auto s3 = random.nextFloat();
        // Radii run from 3 to 10, and colours alternate between the fourth palette entry and
        // white.
        drawSparkle (g, {x + w * s2, y + h * s3}, 7.0f * s1 + 3.0f, i % 2 == 0 ? palette[3] : Colour (0xffffffff));
    }
}

void drawTitleText (juce::Graphics& g, const juce::String& text, Rectangle<float> area, float fontHeight, Colour colour, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (makeTitleFont (fontHeight), text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1);
    Path path;
    glyphs.createPath (path);
    // Empty or blank text yields no outline, and the gradient below needs the height of real
    // glyphs.
    if (path.isEmpty())
        return;
    const auto bounds = path.getBounds();

    g.setColour (colour);
    g.fillPath (path, juce::AffineTransform::translation (4.0f, 4.0f));
    g.setColour (Colour (0xff000000));
    // The stroke is centred on the glyph edge, so 2.5 of its 5 pixels lie outside. The chrome fill
    // must follow it to cover the inner half, or the letters would look thin.
    g.strokePath (path, PathStrokeType (5.0f, PathStrokeType::curved, PathStrokeType::rounded));

    // The gradient spans the glyphs rather than the area, so the sharp change from 0.45 to 0.52
    // always crosses the letters. For glyphs from y = 10 to 50 it lies between 28 and 30.8.
    ColourGradient chrome (Colour (0xffffffff), 0.0f, bounds.getY(), Colour (0xff9aa3b5), 0.0f, bounds.getBottom(), false);
    chrome.addColour (0.45, Colour (0xffe8ecf5));
    chrome.addColour (0.52, Colour (0xff6f7890));
    chrome.addColour (0.75, Colour (0xffc9d0e0));
    g.setGradientFill (chrome);
    g.fillPath (path);

    g.setColour (white (230));
    g.strokePath (path, PathStrokeType (1.0f, PathStrokeType::mitered, PathStrokeType::butt));
}

void drawTitleFlower (juce::Graphics& g, juce::Point<float> centre, float s, float rotation)
{
    static const juce::uint32 flowerColours[12] = {0xffff2d95, 0xffffd400, 0xff35c8ff, 0xff8a4dff, 0xff3ee07a, 0xffff7a1a, 0xffffffff, 0xffff5ec4, 0xff00e0c6, 0xffffa3d9, 0xff4d7bff, 0xfffff06a};
    const auto cx = centre.x, cy = centre.y;
    // Ring radius and dot radius add up to s. With s = 50 the dots have radius 18 on a ring of 32,
    // and the outline is 1.75 thick.
    const auto p = 0.36f * s, ringRadius = s - p, t = juce::jmax (1.0f, 0.035f * s);

    // Neighbours overlap, so each dot covers part of the one before, and the last also covers part
    // of the first. The rotation is in radians and turns only this ring; the face stays upright.
    for (int i = 0; i < 12; ++i)
    {
        const auto a = (float) i * 2.0f * pi / 12.0f + rotation;
        const auto dot = centredCircle (cx + ringRadius * std::cos (a), cy + ringRadius * std::sin (a), 2 * p);
        g.setColour (Colour (flowerColours[i]));
        g.fillEllipse (dot);
        g.setColour (Colour (0xff000000));
        g.drawEllipse (dot, t);
    }

    // At s = 50 the face has radius 23.2 and hides the inner ends of the dots, which reach to 14
    // from the centre.
    const auto face = centredCircle (cx, cy, 1.45f * ringRadius);
    g.setColour (Colour (0xfffff6d8));
    g.fillEllipse (face);
    g.setColour (Colour (0xff000000));
    g.drawEllipse (face, juce::jmax (1.0f, 0.04f * s));

    // All features scale with k. The eyes are centred 0.22 * k above the middle, and ey is their
    // top edge, hence the extra half height.
    const auto k = 0.72f * ringRadius, ew = 0.2f * k, eh = 0.32f * k;
    const auto ey = cy - 0.22f * k - eh / 2;
    for (const auto sign : {-1.0f, 1.0f})
    {
        const auto ex = cx + sign * 0.33f * k - ew / 2;
        g.setColour (Colour (0xff000000));
        g.fillEllipse (ex, ey, ew, eh);
        g.setColour (Colour (0xffffffff));
        g.fillEllipse (ex + 0.13f * ew, ey + 0.28f * ew - 0.2f * eh, 0.44f * ew, juce::jmax (0.0f, eh - 0.56f * ew));
    }

    Path smile;
    smile.startNewSubPath (cx - 0.55f * k, cy + 0.08f * k);
    // A quadratic curve goes only halfway to its control point, so the mouth bottoms out at (0.08
    // + 0.95) / 2, about 0.52 * k below the centre. Closing the path adds the straight upper lip.
    smile.quadraticTo (cx, cy + 0.95f * k, cx + 0.55f * k, cy + 0.08f * k);
    smile.closeSubPath();
    g.setColour (Colour (0xffff2d55));
    g.fillPath (smile);
    g.setColour (Colour (0xff000000));
    g.strokePath (smile, PathStrokeType (t));
}

void drawChromePanel (juce::Graphics& g, Rectangle<float> area, float r)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (black (64));
    // The shadow is the same shape moved down 5 pixels, so it needs that much room below the area.
    fillRounded (g, {x, y + 5, w, h}, r);

    ColourGradient body = vertical (Colour (0xfff2faff), y, Colour (0xff7f95b3), y + h);
    // Two stops close together, at 0.48 and 0.52, make the hard horizon that reads as polished
    // metal.
    body.addColour (0.48, Colour (0xffc3d6ec));
    body.addColour (0.52, Colour (0xff9fb6d2));
    body.addColour (0.8, Colour (0xffd5e4f5));
    g.setGradientFill (body);
    fillRounded (g, area, r);

    g.setColour (Colour (0xff000000));
    outlineRounded (g, area, r, 2.0f);
    g.setColour (white (204));
    outlineRounded (g, box (x + 2.5f, y + 2.5f, w - 5, h - 5), r - 2, 1.0f);
}

void drawPanel (juce::Graphics& g, Rectangle<float> area, float r, Colour tint)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The body is translucent, so whatever was painted before shows through. The cast picks the
    // 0..255 overload of withAlpha rather than the 0..1 one, and the tint's own alpha is replaced.
    g.setGradientFill (vertical (white (107), y, tint.withAlpha ((juce::uint8) 46), y + h));
    fillRounded (g, area, r);
    g.setGradientFill (vertical (white (140), y, white (0), y + 0.3f * h));
    fillRounded (g, box (x + 4, y + 3, w - 8, 0.3f * h), 0.8f * r);
    g.setColour (white (204));
    outlineRounded (g, box (x + 1.5f, y + 1.5f, w - 3, h - 3), r - 1, 1.0f);
    g.setColour (black (153));
    outlineRounded (g, area, r, 1.5f);
}

void drawRivet (juce::Graphics& g, juce::Point<float> centre, float r, Colour tint)
{
    const auto cx = centre.x, cy = centre.y;
    // A radial gradient centred up and to the left of the middle. The furthest rim point is about
    // 1.64 * r away from a gradient radius of 2.05 * r, so the rivet shows only the first 80% of
    // the stops.
    ColourGradient fill (Colour (0xffffffff), cx - 0.4f * r, cy - 0.5f * r, tint.interpolatedWith (Colour (0xff4a5266), 0.6f), cx + r, cy + r, true);
    fill.addColour (0.35, Colour (0xffdfe8f5));
    fill.addColour (0.6, tint.interpolatedWith (Colour (0xff9aa6bd), 0.5f));
    g.setGradientFill (fill);
    g.fillEllipse (centredCircle (cx, cy, 2 * r));

    g.setColour (white (230));
    g.fillEllipse (cx - 0.6f * r, cy - 0.65f * r, 0.7f * r, 0.4f * r);
    g.setColour (Colour (0xff000000));
    g.drawEllipse (centredCircle (cx, cy, 2 * r), juce::jmax (1.2f, 0.06f * r));
}

void drawCartoonEye (juce::Graphics& g, juce::Point<float> centre, float s, Colour iris)
{
    const auto cx = centre.x, cy = centre.y;
    const Rectangle<float> eyeWhite (cx - s, cy - 0.75f * s, 2 * s, 1.5f * s);
    g.setColour (Colour (0xffffffff));
    g.fillEllipse (eyeWhite);

    // With s = 30 the iris is 34.5 wide and the pupil 19.5, inset by 7.5 on every side. The iris
    // sits slightly low but stays inside the white, so no clip is needed.
    const auto d = 1.15f * s;
    const Rectangle<float> irisCircle (cx - d / 2, cy + 0.05f * s - d / 2, d, d);
    g.setGradientFill (vertical (iris.brighter (0.5f), irisCircle.getY(), iris.darker (0.4f), irisCircle.getBottom()));
    g.fillEllipse (irisCircle);

    const auto pupil = juce::jmax (0.0f, d - 0.5f * s);
    g.setColour (Colour (0xff000000));
    g.fillEllipse (irisCircle.getX() + 0.25f * s, irisCircle.getY() + 0.25f * s, pupil, pupil);

    g.setColour (Colour (0xffffffff));
    g.fillEllipse (centredCircle (cx - 0.2f * s, cy - 0.18f * s, 0.36f * s));
    g.fillEllipse (centredCircle (cx + 0.22f * s, cy + 0.22f * s, 0.16f * s));

    g.setColour (Colour (0xff000000));
    g.drawEllipse (eyeWhite, juce::jmax (1.5f, 0.08f * s));
}

void drawBoardBezel (juce::Graphics& g, Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Keeps the clip set on the next line from leaking into the caller's later drawing.
    juce::Graphics::ScopedSaveState save (g);
    clipToBoardShape (g, area);

    g.setGradientFill (vertical (white (82), y, white (0), y + 34));
    g.fillRect (x, y, w, 34.0f);

    // Nine nested outlines fade inwards, with alpha falling from 50 to 6. They are 1.6 apart but
    // 1.8 thick, so they overlap by 0.2 and leave no gaps. The corner shrinks along with the inset
    // to keep the curves parallel.
    for (int f = 0; f <= 8; ++f)
    {
        const auto o = 1.6f * (float) f + 0.8f;
        g.setColour (black (juce::roundToInt (255.0 * 0.022 * (9 - f))));
        outlineRounded (g, box (x + o, y + o, w - 2 * o, h - 2 * o), 34.0f - 1.6f * (float) f, 1.8f);
    }
}

void drawBoardFrame (juce::Graphics& g, Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto inner = box (x + 8, y + 8, w - 16, h - 16);

    auto ring = rounded (area, 34.0f);
    ring.addPath (rounded (inner, 26.0f));
    // Even-odd filling leaves the inner rectangle open. Both outlines run in the same direction,
    // so non-zero winding would fill the whole board with chrome.
    ring.setUsingNonZeroWinding (false);
    ColourGradient chrome = vertical (Colour (0xfff6fbff), y, Colour (0xff6f86a6), y + h);
    chrome.addColour (0.25, Colour (0xffd9e8f7));
    chrome.addColour (0.5, Colour (0xffb5cbe4));
    chrome.addColour (0.52, Colour (0xff8ea8c8));
    chrome.addColour (0.8, Colour (0xffcfe0f2));
    g.setGradientFill (chrome);
    g.fillPath (ring);

    g.setColour (white (230));
    outlineRounded (g, box (x + 1.5f, y + 1.5f, w - 3, h - 3), 33.0f, 1.2f);
    g.setColour (black (204));
    outlineRounded (g, inner, 26.0f, 1.5f);
    outlineRounded (g, area, 34.0f, 1.5f);

    const Colour tint (0xffc3d6ec);
    // A rivet centre lies 21.2 from the centre of the corner curve at (34, 34). Its edge reaches
    // 24.7, just within the ring's inner edge at 26.
    drawRivet (g, {x + 19, y + 19}, 3.5f, tint);
    drawRivet (g, {x + w - 19, y + 19}, 3.5f, tint);
    drawRivet (g, {x + 19, y + h - 19}, 3.5f, tint);
    drawRivet (g, {x + w - 19, y + h - 19}, 3.5f, tint);
}
} // namespace orvane

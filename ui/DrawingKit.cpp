/*
 * Draws the faces of buttons, badges, knobs and faders along with the small ornaments, and
 * forwards font and motion queries to the platform layer. Each drawing function gets its geometry
 * and its value, a proportion from 0 to 1, as arguments and keeps nothing between calls, so equal
 * input repaints the same picture. Layers go down from back to front: halo and shadow, then body,
 * then gloss and outline. Several functions paint a few pixels outside the rectangle they are
 * given, so callers must leave a margin.
 */
#include "DrawingKit.h"

#include "KitShapes.h"
#include "platform/SystemLook.h"

#include <array>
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

// Corner sizes are kept non-negative: JUCE draws odd shapes for negative ones.
void fillRounded (juce::Graphics& g, Rectangle<float> r, float corner) { g.fillRoundedRectangle (r, juce::jmax (0.0f, corner)); }

// The line is centred on the rectangle's edge, so half its thickness falls outside.
void outlineRounded (juce::Graphics& g, Rectangle<float> r, float corner, float thickness)
{
    g.drawRoundedRectangle (r, juce::jmax (0.0f, corner), thickness);
}

const PathStrokeType curvedRound (float thickness) { return {thickness, PathStrokeType::curved, PathStrokeType::rounded}; }
} // namespace

juce::Font makeTitleFont (float height) { return platform::titleFont (height); }

juce::Font makeUiFont (float height) { return platform::uiFont (height); }

bool isReducedMotion() { return platform::reducedMotion(); }

// Returns a pointer to numSprinkleColours entries that live until the program ends. Callers must
// bound the index themselves, as drawSprinkleFace does with the remainder.
const juce::Colour* sprinkleColours()
{
    static const std::array<Colour, numSprinkleColours> colours{Colour (0xFFFF2D55), Colour (0xFFFFD400), Colour (0xFF00D4FF), Colour (0xFF3EE07A), Colour (0xFF8A4DFF), Colour (0xFFFF7A1A), Colour (0xFFFFFFFF)};
    return colours.data();
}

void drawScreenFrame (juce::Graphics& g, Rectangle<float> r, Colour c)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    g.setGradientFill (vertical (c.brighter (0.25f), y, c.darker (0.4f), y + h));
    fillRounded (g, r, 8.0f);
    g.setColour (Colour (0xFF000000));
    outlineRounded (g, r, 8.0f, 2.0f);
    g.setColour (white (13));
    fillRounded (g, box (x + 3, y + 3, w - 6, 0.22f * h), 6.0f);
}

// The rectangle is an in-out argument: when pressed it is replaced by the moved, smaller face, so
// the caller can place its content there. Passing the same variable again would shrink it once
// more.
void drawPillButton (juce::Graphics& g, Rectangle<float>& r, Colour c, bool exactColour, bool glow, bool pressed, Colour glowColour)
{
    // Unless the exact colour is asked for, the fill is muted to 45% saturation and lightened.
    if (!exactColour)
        c = c.withMultipliedSaturation (0.45f).brighter (0.55f);

    // The centre moves down by exactly 2 pixels and not sideways. A face of 100 x 30 at the origin
    // becomes 96 x 28.2 at (2, 2.9), and its middle goes from y = 15 to 17.
    if (pressed)
        r = box (r.getX() + 0.02f * r.getWidth(), r.getY() + 0.03f * r.getHeight() + 2.0f, 0.96f * r.getWidth(), 0.94f * r.getHeight());

    // Read only after the pressed adjustment, so every layer below follows the moved face.
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto k = h / 2.0f;

    if (!pressed)
    {
        if (glow)
        {
            // Three translucent pills, largest first, pile up towards the button: 2.5 pixels out
            // all three overlap and reach about half opacity. Adding the spread to the corner
            // keeps the curves concentric.
            const float spreads[] = {7.5f, 5.0f, 2.5f};
            const int alphas[] = {26, 51, 76};
            for (int i = 0; i < 3; ++i)
            {
                const auto d = spreads[i];
                g.setColour (glowColour.withAlpha ((juce::uint8) alphas[i]));
                fillRounded (g, box (x - d, y - d, w + 2 * d, h + 2 * d), k + d);
            }
        }
        // The soft shadow and the darker copy 2.5 pixels lower give the button its height, so both
        // are left out when it is pressed.
        g.setColour (black (46));
        fillRounded (g, box (x - 1, y + 3, w + 2, h + 2), k + 1);
        g.setColour (c.darker (0.55f));
        fillRounded (g, {x, y + 2.5f, w, h}, k);
    }

    const auto b = pressed ? 0.05f : 0.3f, d = pressed ? 0.25f : 0.08f;
    g.setGradientFill (vertical (c.brighter (b), y, c.darker (d), y + h));
    fillRounded (g, r, k);

    if (pressed)
    {
        g.setGradientFill (vertical (black (71), y, black (0), y + 0.45f * h));
        fillRounded (g, r, k);
    }

    g.setColour (c.darker (0.45f));
    outlineRounded (g, r, k, 1.6f);
    g.setColour (white (pressed ? 64 : 153));
    outlineRounded (g, box (x + 2, y + 2, w - 4, h - 4), k - 2, 1.0f);

    if (!pressed)
    {
        // The gloss comes last, over the outlines, and its insets keep it clear of the round ends.
        g.setGradientFill (vertical (white (217), y, white (0), y + h / 2));
        fillRounded (g, box (x + 0.35f * k, y + 2.5f, w - 0.7f * k, 0.45f * h), 0.8f * k);
    }
}

void drawPillBadge (juce::Graphics& g, Rectangle<float> r, Colour c, bool halo)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto k = h / 2.0f;

    if (halo)
    {
        // With the halo the colour stays at full strength; without it the badge is washed out
        // instead.
        g.setColour (c.withAlpha ((juce::uint8) 115));
        fillRounded (g, box (x - 3, y - 3, w + 6, h + 6), k + 3);
    }
    else
    {
        c = c.withMultipliedSaturation (0.35f).brighter (0.5f);
    }

    g.setGradientFill (vertical (c.brighter (0.35f), y, c.darker (0.25f), y + h));
    fillRounded (g, r, k);
    g.setGradientFill (vertical (white (191), y, white (13), y + k));
    fillRounded (g, box (x + 0.35f * k, y + 2, w - 0.7f * k, 0.48f * h), 0.8f * k);
    g.setColour (black (204));
    outlineRounded (g, r, k, 1.6f);
}

void drawSprinkleFace (juce::Graphics& g, Rectangle<float> r, float progress, bool active, bool highlighted)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto k = h / 2.0f;

    if (active)
    {
        g.setColour (Colour (0x73FF2D95));
        fillRounded (g, box (x - 4, y - 4, w + 8, h + 8), k + 4);
    }

    // The metal rim extends 3 pixels beyond the face, and the active halo above 4, so the caller
    // has to inset the face.
    g.setGradientFill (vertical (Colour (0xFFF6FBFF), y - 4, Colour (0xFF7F95B3), y + h + 4));
    fillRounded (g, box (x - 3, y - 3, w + 6, h + 6), k + 3);

    // Active takes precedence over highlighted.
    const Colour body (active ? 0xFFFF3AA0 : highlighted ? 0xFFFFC4E2
                                                         : 0xFFFFAAD6);
    g.setGradientFill (vertical (body.brighter (0.3f), y, body.darker (0.12f), y + h));
    fillRounded (g, r, k);

    if (progress > 0.0f)
    {
        juce::Graphics::ScopedSaveState save (g);
        // The whole pill is painted again under a clip, which keeps its round left end and gives a
        // straight leading edge. Progress above 1 counts as 1: for a width of 160, 0.25 fills 40
        // pixels and 1.5 fills 160.
        g.reduceClipRegion (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (juce::jmax (0.0f, juce::jmin (1.0f, progress) * w)), juce::roundToInt (h));
        g.setColour (Colour (0xFFFF2D95));
        fillRounded (g, r, k);
    }

    {
        // The clip, 3 pixels inside the face, keeps sprinkles off the edge. The scope must end
        // before the gloss and outline, which reach beyond it.
        juce::Graphics::ScopedSaveState save (g);
        Path inside;
        inside.addRoundedRectangle (box (x + 3, y + 3, w - 6, h - 6), juce::jmax (0.0f, k - 3));
        g.reduceClipRegion (inside);

        Path sprinkle;
        // Centred on the origin, so that the rotation turns the sprinkle about its own middle
        // before it is moved into place.
        sprinkle.addRoundedRectangle (-5.5f, -1.7f, 11.0f, 3.4f, 1.7f);
        const auto* colours = sprinkleColours();
        // A constant seed gives the same layout on every repaint; otherwise the sprinkles would
        // jump about as progress changes.
        juce::Random random (369);
        for (int i = 0; i < 30; ++i)
        {
            const auto u = random.nextFloat();
            const auto v = random.nextFloat();
            // Half a turn covers every direction, because a sprinkle looks the same from both
            // ends.
            const auto a = random.nextFloat() * pi;
            g.setColour (colours[i % numSprinkleColours]);
            g.fillPath (sprinkle, juce::AffineTransform::rotation (a).translated (x + v * w, y + u * h));
        }
    }

    g.setGradientFill (vertical (white (115), y, white (0), y + h / 2));
    fillRounded (g, box (x + 0.4f * k, y + 2, w - 0.8f * k, 0.4f * h), 0.7f * k);
    g.setColour (Colour (0xFF000000));
    outlineRounded (g, r, k, 1.6f);
}

void drawKnobImage (juce::Graphics& g, Rectangle<float> r, float p, const KnobImages& images, Colour arcColour, bool highlight)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // Finds the largest s for which a box of 0.8 * s by 0.94 * s fits the rectangle. For 90 x 90
    // the height decides: s is about 95.7 and the box about 76.6 wide.
    const auto s = juce::jmin (h / 0.94f, w / 0.8f);
    const auto dw = 0.8f * s, dh = 0.94f * s;
    const auto left = x + w / 2 - dw / 2, top = y + h / 2 - dh / 2;
    const auto cx = left + 0.4f * s, cy = top + 0.76f * s;
    const auto rx = 0.4f * s, ry = 0.18f * s;

    // Builds the first part q of a flattened 270 degree arc. With plus cosine on y, angle 0 is the
    // front of the ellipse, so the arc runs from back left round the front to back right, and q =
    // 0.5 ends at the front.
    const auto ring = [&] (float q)
    {
        Path path;
        for (int i = 0; i <= 40; ++i)
        {
            const auto a = juce::degreesToRadians ((float) i * q * 270.0f / 40.0f - 135.0f);
            const juce::Point<float> point (cx + rx * std::sin (a), cy + ry * std::cos (a));
            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }
        return path;
    };

    g.setColour (black (56));
    g.strokePath (ring (1.0f), curvedRound (0.045f * s));
    // Close to zero the round caps alone would leave a blob, so no arc is drawn.
    if (p > 0.001f)
    {
        const auto arc = ring (p);
        g.setColour (arcColour.withAlpha ((juce::uint8) 89));
        g.strokePath (arc, curvedRound (0.09f * s));
        g.setColour (arcColour);
        g.strokePath (arc, curvedRound (0.045f * s));
    }

    const auto frame = knobFrameIndex (images.frameCount, p);
    const auto baseW = images.base.isValid() ? images.base.getWidth() : 0;
    // drawImage takes whole pixels. Base and face use the same truncated box, so they stay
    // aligned.
    const auto destX = (int) left, destY = (int) top, destW = (int) dw, destH = (int) dh;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Images are drawn with the opacity of the current colour, so it must be reset after the
    // translucent ring colours, and again after the shadow below.
    g.setOpacity (1.0f);
    // Frames are square and stacked downwards. At width 128, frame 3 starts at row 384 and its
    // crop at 384 + 4 = 388, taking 102 x 120 pixels from column 13.
    if (images.base.isValid())
        g.drawImage (images.base, destX, destY, destW, destH, juce::roundToInt (0.1f * (float) baseW), frame * baseW + juce::roundToInt (0.03f * (float) baseW), juce::roundToInt (0.8f * (float) baseW), juce::roundToInt (0.94f * (float) baseW));

    g.setColour (Colour (0x293A1F5A));
    g.fillEllipse (cx - 0.21f * s, top + 0.72f * s - 0.05f * s, 0.42f * s, 0.1f * s);

    g.setOpacity (1.0f);
    // The face is a single picture without frames, laid over the chosen base frame and the shadow.
    if (images.face.isValid())
    {
        const auto faceW = (float) images.face.getWidth();
        g.drawImage (images.face, destX, destY, destW, destH, juce::roundToInt (0.1f * faceW), juce::roundToInt (0.03f * faceW), juce::roundToInt (0.8f * faceW), juce::roundToInt (0.94f * faceW));
    }

    if (highlight)
    {
        g.setColour (white (31));
        g.fillEllipse (cx - 1.05f * rx, cy - 1.15f * ry, 2.1f * rx, 2.3f * ry);
    }
}

void drawVectorKnob (juce::Graphics& g, Rectangle<float> r, float p, Colour arcColour, Colour pointerColour)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto m = juce::jmin (w, h);
    const auto d = juce::jmax (0.0f, m - 4);
    const auto bx = x + (w - m) / 2 + 2, by = y + (h - m) / 2 + 2;
    const auto cx = bx + d / 2, cy = by + d / 2;
    // JUCE measures arc angles clockwise from the top, so the track runs from 225 degrees at lower
    // left through the top to 495 at lower right. A position of 0.4 ends at 225 + 108 = 333.
    const auto start = 5.0f * pi / 4.0f;

    const auto radius = d / 2 - 2;
    Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, start, 11.0f * pi / 4.0f, true);
    g.setColour (black (115));
    g.strokePath (track, curvedRound (4.5f));
    Path value;
    value.addCentredArc (cx, cy, radius, radius, 0.0f, start, start + p * 3.0f * pi / 2.0f, true);
    g.setColour (arcColour);
    g.strokePath (value, curvedRound (4.5f));

    // The body takes 0.74 of the diameter with 0.13 left on each side; the cap below repeats the
    // same ratio inside the body.
    const auto D = juce::jmax (0.0f, 0.74f * d);
    const Rectangle<float> body (bx + 0.13f * d, by + 0.13f * d, D, D);
    ColourGradient bodyFill (Colour (0xFFFFFFFF), body.getX(), body.getY(), Colour (0xFF5D6578), body.getRight(), body.getBottom(), false);
    bodyFill.addColour (0.5, Colour (0xFFB9C1D3));
    g.setGradientFill (bodyFill);
    g.fillEllipse (body);

    Path highlight;
    // The glint's radius of 0.44 * D lies between the cap edge at 0.37 * D and the body edge at
    // 0.5 * D.
    highlight.addCentredArc (cx, cy, 0.44f * D, 0.44f * D, 0.0f, -2.3f, -0.6f, true);
    g.setColour (white (230));
    g.strokePath (highlight, curvedRound (1.6f));

    g.setColour (Colour (0xFF000000));
    g.drawEllipse (body, 1.4f);

    const auto C = juce::jmax (0.0f, 0.74f * D);
    const auto capX = bx + 0.13f * d + 0.13f * D, capY = by + 0.13f * d + 0.13f * D;
    g.setGradientFill (ColourGradient (arcColour.brighter (0.6f), capX + 0.3f * C, capY + 0.25f * C, arcColour.darker (0.35f), capX + C, capY + C, true));
    g.fillEllipse (capX, capY, C, C);
    g.setColour (white (204));
    g.fillEllipse (capX + 0.17f * C, capY + 0.12f * C, 0.42f * C, 0.24f * C);

    const auto v = start + p * 3.0f * pi / 2.0f;
    // Sine for x and minus cosine for y match the arc's angle convention, so the dot lines up with
    // the end of the value arc. At p = 0.5 it points straight up.
    const auto px = cx + 0.36f * C * std::sin (v), py = cy - 0.36f * C * std::cos (v);
    const Rectangle<float> dot (px - 2.75f, py - 2.75f, 5.5f, 5.5f);
    g.setColour (pointerColour);
    g.fillEllipse (dot);
    g.setColour (Colour (0xFF000000));
    g.drawEllipse (dot, 1.0f);
}

void drawFader (juce::Graphics& g, Rectangle<float> r, float p, Colour c)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // The track stops 7 pixels short of each end, but the cap reaches 9 either side of the level,
    // so at 0 and 1 it extends 2 pixels past the area.
    const auto trackH = h - 14, trackX = x + (w - 8) / 2, trackY = y + 7;
    g.setColour (black (153));
    fillRounded (g, {trackX, trackY, 8.0f, trackH}, 4.0f);

    // The level is measured from the bottom. For y = 10, h = 100 and p = 0.25 the track spans 17
    // to 103 and the level lies at 81.5.
    const auto levelBottom = trackY + trackH, levelTop = levelBottom - trackH * p;
    g.setColour (c.withAlpha ((juce::uint8) 204));
    fillRounded (g, box (trackX, levelTop, 8.0f, levelBottom - levelTop), 4.0f);

    g.setColour (Colour (0xCC00D4FF));
    for (int i = 0; i <= 4; ++i)
        g.drawHorizontalLine ((int) (trackY + (float) i * trackH / 4), trackX + 11, trackX + 16);

    const auto capW = juce::jmin (w - 6, 36.0f), capX = x + w / 2 - capW / 2, capY = levelTop - 9;
    g.setGradientFill (vertical (Colour (0xFFF2FAFF), capY, Colour (0xFF7F95B3), capY + 18));
    // Placed 3 pixels below the badge, so a metal lip remains visible under the cap.
    fillRounded (g, box (capX, capY + 3, capW, 18), 7.0f);
    drawPillBadge (g, box (capX, capY, capW, 18), Colour (0xFFFF2D55), true);
    // The grip line starts 7 pixels in from each end, so a cap of 14 or less has no room for it.
    if (capW - 14 > 0)
    {
        g.setColour (white (230));
        g.drawHorizontalLine ((int) (capY + 9), capX + 7, capX + capW - 7);
    }
}

void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float r, Colour colour)
{
    const auto cx = centre.x, cy = centre.y;
    Path path;
    path.startNewSubPath (cx, cy - r);
    // Using the centre as control point pulls each side inwards to a quarter of the radius on both
    // axes, which leaves four thin points.
    path.quadraticTo (cx, cy, cx + r, cy);
    path.quadraticTo (cx, cy, cx, cy + r);
    path.quadraticTo (cx, cy, cx - r, cy);
    path.quadraticTo (cx, cy, cx, cy - r);
    path.closeSubPath();
    g.setColour (colour);
    g.fillPath (path);
}

void drawStar (juce::Graphics& g, juce::Point<float> centre, float r, Colour colour, float startAngle)
{
    Path star;
    star.addStar (centre, 5, 0.45f * r, r, startAngle);
    g.setColour (colour);
    g.fillPath (star);
    g.setColour (Colour (0xFF000000));
    // The outline never gets thinner than 1.2: a radius of 14 would give 1.12 and is raised, while
    // 20 gives 1.6.
    g.strokePath (star, curvedRound (juce::jmax (0.08f * r, 1.2f)));
}

void drawBubble (juce::Graphics& g, juce::Point<float> centre, float r)
{
    const auto cx = centre.x, cy = centre.y;
    const Rectangle<float> circle (cx - r, cy - r, 2 * r, 2 * r);
    // A radial gradient, nearly clear in the middle and denser at the rim, so the background shows
    // through the bubble.
    g.setGradientFill (ColourGradient (white (13), cx, cy, white (115), cx + r, cy, true));
    g.fillEllipse (circle);
    g.setColour (white (178));
    g.drawEllipse (circle, juce::jmax (1.0f, 0.06f * r));
    g.setColour (white (217));
    g.fillEllipse (cx - 0.63f * r, cy - 0.61f * r, 0.5f * r, 0.32f * r);
}
} // namespace orvane

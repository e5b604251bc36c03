// Draws the family's embedded images: the badge, the 64-frame knob base strip
// and one tinted knob face per product, and the badge at 256 px for the Windows
// program icons. Everything is vector drawing into ARGB images (no fonts, no
// randomness), so the output is the same on every run.
//
// Usage: orvane_artwork_generator <output folder>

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

// One row of the table below. The palette holds six ARGB colours by role. drawKnobFace tints the
// skirt from roles 0 and 1, the cap from role 2 and the emblem from role 3.
struct Product
{
    // Becomes part of the output name, as in knob_pirrow_128.png, so changing it changes which
    // file main writes or, with --check, compares.
    const char* slug;
    juce::uint32 palette[6];
    int emblemPoints; // points of the cap's star emblem
};

// The products' palettes (roles: 0/1 background, 2 main accent, 3 second
// accent, 4 text, 5 frames).
const Product products[] = {
    {"wendro", {0xFFFFF0C8, 0xFFFFB8D9, 0xFF9B5CFF, 0xFFFF4F7B, 0xFF2A1040, 0xFF24123A}, 6},
    {"nubrel", {0xFFFF1F8F, 0xFFFF5CB8, 0xFF00D4FF, 0xFFFFE600, 0xFF1B1030, 0xFF2A0F45}, 4},
    {"krevin", {0xFF57C22A, 0xFFA6E84A, 0xFFFF2D95, 0xFF1B6B2A, 0xFF10240A, 0xFF0F2D1A}, 4},
    {"doskel", {0xFFFF7A00, 0xFFFFA63D, 0xFFFFE600, 0xFFD4146A, 0xFF2A1000, 0xFF3A1600}, 4},
    {"pirrow", {0xFFFF4F7B, 0xFF3ED16B, 0xFF1B1030, 0xFF1A7A34, 0xFF1B1030, 0xFF2A0D18}, 6},
    {"lunvik", {0xFFF2B35E, 0xFFFFDCA0, 0xFFE0457B, 0xFF8A4B1F, 0xFF3A1F0F, 0xFF3A2414}, 5},
    {"marnet", {0xFFFFD400, 0xFFFFF27A, 0xFFFF2D95, 0xFF2A9DFF, 0xFF2A2400, 0xFF2E2A05}, 5},
    {"hobrin", {0xFFFF3B5C, 0xFFF4F4F4, 0xFF1FD1A1, 0xFFD0103A, 0xFF1B1030, 0xFF0B2E2A}, 8},
    {"yarrel", {0xFF6A1FE0, 0xFF9D5CFF, 0xFFFF5EC4, 0xFF3CFF9E, 0xFFFFFFFF, 0xFF1D0A3D}, 5},
    {"jaskow", {0xFF1F5BFF, 0xFF2FB7FF, 0xFF00FFD5, 0xFFFF2D95, 0xFFFFFFFF, 0xFF071A4A}, 6},
    {"vorrin", {0xFFFF9AD5, 0xFF9FDCFF, 0xFFFF2D95, 0xFF3A7BFF, 0xFF2A1040, 0xFF2A1440}, 8},
    {"tamsel", {0xFF9FE03A, 0xFF6CC72A, 0xFFFF2D95, 0xFF1E7A12, 0xFF10260A, 0xFF102A0A}, 12},
};

// One colour for each of the twelve dots in makeBadge, whose loop indexes this array directly;
// index 0 is the dot at the top.
const juce::uint32 dotColours[12] = {0xffff2d95, 0xffffd400, 0xff35c8ff, 0xff8a4dff, 0xff3ee07a, 0xffff7a1a, 0xffffffff, 0xffff5ec4, 0xff00e0c6, 0xffffa3d9, 0xff4d7bff, 0xfffff06a};

// Knob geometry as fractions of the frame side. The knob stands on the floor
// ellipse that the knob drawing routine strokes around it (centre at 0.79 of
// the frame side, since the visible crop starts 3 % from the top).
struct Geometry
{
    // The one stored value, in pixels; all lengths below scale from it. At 128 the body is 37.12
    // wide either side of x = 64 and runs from y = 51.2 to 91.52. The base strip and the faces
    // line up because both are drawn with the same side.
    float side;
    float cx() const { return 0.5f * side; }
    float bodyRx() const { return 0.29f * side; }
    float bodyRy() const { return 0.105f * side; }
    float topY() const { return 0.40f * side; }
    float bottomY() const { return 0.715f * side; }
    float capRx() const { return 0.185f * side; }
    float capRy() const { return 0.068f * side; }
    // How far the cap's top face stands above its foot. At 128 that is 6.4 pixels, which puts the
    // highest point of the cap just above the back edge of the plate.
    float capLift() const { return 0.05f * side; }
};

// Blends two fixed greys. t is clamped, so values outside 0 to 1 give the end colours.
Colour steel (float t) // 0 dark .. 1 light
{
    return Colour (0xff4a5266).interpolatedWith (Colour (0xfff2faff), juce::jlimit (0.0f, 1.0f, t));
}

// Fills the wall of an upright cylinder seen slightly from above: straight sides, a curved foot
// and a straight upper edge at fromY. For the knob body, drawKnobBase paints the top plate over
// that straight edge afterwards, and the plate's front half gives the visible rim.
void fillBodySide (Graphics& g, const Geometry& k, float fromY, float toY, Colour dark, Colour light)
{
    const auto cx = k.cx(), rx = k.bodyRx(), ry = k.bodyRy();
    Path side;
    side.startNewSubPath (cx - rx, fromY);
    side.lineTo (cx - rx, toY);
    // JUCE measures arc angles clockwise from the top, so going down from 1.5 pi to 0.5 pi passes
    // through pi, the lowest point. The arc therefore runs left to right along the front and joins
    // the two sides; rising angles would take the back of the ellipse.
    side.addCentredArc (cx, toY, rx, ry, 0.0f, 1.5f * pi, 0.5f * pi); // front half, bottom edge
    side.lineTo (cx + rx, fromY);
    side.closeSubPath();

    // Both ends are dark and the light stop sits at 0.3, left of the middle, which makes the flat
    // shape look round and lit from the left.
    juce::ColourGradient grad (dark, cx - rx, 0.0f, dark, cx + rx, 0.0f, false);
    grad.addColour (0.3, light);
    grad.addColour (0.55, light.interpolatedWith (dark, 0.35f));
    g.setGradientFill (grad);
    g.fillPath (side);
}

// The part of the knob that turns: body with grip ridges, top plate and the
// pointer on the plate's rim. angle is -135..135 degrees, 0 at the front.
void drawKnobBase (Graphics& g, const Geometry& k, float angleDegrees)
{
    const auto cx = k.cx(), rx = k.bodyRx(), ry = k.bodyRy();
    const auto top = k.topY(), bottom = k.bottomY(), s = k.side;
    // From here on sin (a) moves a point right and cos (a) moves it down the screen, towards the
    // viewer. So 0 degrees is the front of the plate, 90 the right edge, and the sweep from -135
    // to 135 goes from back left through the front to back right.
    const auto a = juce::degreesToRadians (angleDegrees);

    // soft floor shadow
    for (int i = 0; i < 6; ++i)
    {
        // The six ellipses grow from 1.0 to 1.3 times the body's size. Their faint layers add up
        // where they overlap, to about a third black in the middle, and thin out towards the edge.
        const auto grow = 1.0f + 0.06f * (float) i;
        // The cast selects the overload that takes alpha as 0 to 255; the float overload takes 0
        // to 1.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 16));
        g.fillEllipse (cx - rx * grow, bottom + 0.02f * s - ry * grow, 2 * rx * grow, 2 * ry * grow);
    }

    fillBodySide (g, k, top, bottom, steel (0.05f), steel (0.95f));

    // grip ridges: they turn with the knob, visible on the front half only
    constexpr int ridges = 30;
    for (int i = 0; i < ridges; ++i)
    {
        // Ridges sit 12 degrees apart, starting at the pointer's angle.
        const auto phi = a + (float) i * 2.0f * pi / (float) ridges;
        const auto facing = std::cos (phi);
        // Skips the back half and also ridges almost edge-on, beyond about 85 degrees from the
        // front. At angle 0 this leaves 15 of the 30.
        if (facing < 0.08f)
            continue;
        const auto x = cx + rx * 0.985f * std::sin (phi);
        // Adding ry * facing makes both ends of a ridge follow the curved rims, lower in the
        // middle and higher at the sides. The small offsets keep the ends off the rims themselves.
        const auto y1 = top + ry * facing + 0.012f * s;
        const auto y2 = bottom + ry * facing - 0.01f * s;
        g.setColour (Colour (0xff1b1030).withAlpha (0.15f + 0.45f * facing));
        // Ridges get thinner towards the sides as they turn away. At side 128 the front one is
        // about 2.3 pixels wide, and the one pixel minimum takes over once facing falls below
        // about 0.43.
        g.drawLine (x, y1, x, y2, juce::jmax (1.0f, 0.018f * s * facing));
        g.setColour (juce::Colours::white.withAlpha (0.35f * facing));
        g.drawLine (x + 0.012f * s, y1, x + 0.012f * s, y2, juce::jmax (0.6f, 0.008f * s));
    }

    // top plate
    juce::ColourGradient plate (Colour (0xfffafdff), cx - 0.5f * rx, top - ry, Colour (0xff8ea8c8), cx + rx, top + ry, false);
    g.setGradientFill (plate);
    g.fillEllipse (cx - rx, top - ry, 2 * rx, 2 * ry);
    g.setColour (Colour (0xff5d6578));
    g.drawEllipse (cx - rx * 0.9f, top - ry * 0.9f, 1.8f * rx, 1.8f * ry, juce::jmax (1.0f, 0.008f * s));

    // rim marks: a short notch every 45 degrees turning with the plate
    for (int i = 1; i < 8; ++i)
    {
        // The loop starts at 1 because position 0 belongs to the pointer, leaving seven marks.
        const auto phi = a + (float) i * pi / 4.0f;
        const juce::Point<float> inner (cx + 0.80f * rx * std::sin (phi), top + 0.80f * ry * std::cos (phi));
        const juce::Point<float> outer (cx + 0.95f * rx * std::sin (phi), top + 0.95f * ry * std::cos (phi));
        g.setColour (Colour (0xff1b1030).withAlpha (0.5f));
        g.drawLine ({inner, outer}, juce::jmax (1.0f, 0.012f * s));
    }

    // pointer: a bright bar and dot on the rim
    const juce::Point<float> inner (cx + 0.66f * rx * std::sin (a), top + 0.66f * ry * std::cos (a));
    // The cap's half width is about 0.64 of rx, so at 90 degrees a pointer starting at 0.66 begins
    // just outside the cap that drawKnobFace puts over this frame.
    const juce::Point<float> outer (cx + 0.93f * rx * std::sin (a), top + 0.93f * ry * std::cos (a));
    g.setColour (Colour (0xff1b1030));
    // The wide dark bar goes first and the narrower yellow one on top, which leaves a dark border
    // of 0.01 of the side along each long edge.
    g.drawLine ({inner, outer}, 0.05f * s);
    g.setColour (Colour (0xffffd400));
    g.drawLine ({inner, outer}, 0.03f * s);
    const auto dot = 0.034f * s;
    g.setColour (juce::Colours::white);
    g.fillEllipse (outer.x - dot, outer.y - dot, 2 * dot, 2 * dot);
    g.setColour (Colour (0xff1b1030));
    g.drawEllipse (outer.x - dot, outer.y - dot, 2 * dot, 2 * dot, juce::jmax (1.0f, 0.01f * s));

    // silhouette outline
    Path outline;
    outline.startNewSubPath (cx - rx, top);
    outline.lineTo (cx - rx, bottom);
    outline.addCentredArc (cx, bottom, rx, ry, 0.0f, 1.5f * pi, 0.5f * pi);
    outline.lineTo (cx + rx, top);
    // Falling from 0.5 pi to -0.5 pi passes through 0, the top, so this arc closes the silhouette
    // round the back of the plate.
    outline.addCentredArc (cx, top, rx, ry, 0.0f, 0.5f * pi, -0.5f * pi);
    g.setColour (Colour (0xff1b1030));
    g.strokePath (outline, juce::PathStrokeType (juce::jmax (1.5f, 0.016f * s)));
    // The silhouette leaves out the plate's front rim; the full ellipse adds it.
    g.drawEllipse (cx - rx, top - ry, 2 * rx, 2 * ry, juce::jmax (1.0f, 0.012f * s));
}

Path starPath (juce::Point<float> centre, int points, float inner, float outer)
{
    Path p;
    p.addStar (centre, points, inner, outer, 0.0f);
    return p;
}

// The product's parts that stay still: tinted skirt at the foot and the raised
// cap with its emblem. Drawn over the base frame.
void drawKnobFace (Graphics& g, const Geometry& k, const Product& product)
{
    const Colour main (product.palette[2]), second (product.palette[3]);
    const Colour back0 (product.palette[0]), back1 (product.palette[1]);
    const Colour ink (0xff1b1030);
    const auto cx = k.cx(), rx = k.bodyRx(), ry = k.bodyRy(), s = k.side;
    const auto bottom = k.bottomY(), top = k.topY();

    // skirt: a coloured band round the foot
    const auto skirtTop = bottom - 0.085f * s;
    fillBodySide (g, k, skirtTop, bottom, back0.darker (0.6f), back1.brighter (0.3f));
    Path skirtEdge;
    // The last argument starts a new sub-path at the arc's first point, since nothing has been
    // added to this path yet.
    skirtEdge.addCentredArc (cx, skirtTop, rx, ry, 0.0f, 1.5f * pi, 0.5f * pi, true);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.strokePath (skirtEdge, juce::PathStrokeType (juce::jmax (1.0f, 0.012f * s)));
    Path skirtOutline;
    skirtOutline.startNewSubPath (cx - rx, skirtTop);
    skirtOutline.lineTo (cx - rx, bottom);
    skirtOutline.addCentredArc (cx, bottom, rx, ry, 0.0f, 1.5f * pi, 0.5f * pi);
    skirtOutline.lineTo (cx + rx, skirtTop);
    g.setColour (ink);
    g.strokePath (skirtOutline, juce::PathStrokeType (juce::jmax (1.5f, 0.016f * s)));

    // cap: a short cylinder on the plate
    const auto crx = k.capRx(), cry = k.capRy();
    const auto capBottom = top + 0.005f * s, capTop = capBottom - k.capLift();
    Path capSide;
    capSide.startNewSubPath (cx - crx, capTop);
    capSide.lineTo (cx - crx, capBottom);
    capSide.addCentredArc (cx, capBottom, crx, cry, 0.0f, 1.5f * pi, 0.5f * pi);
    capSide.lineTo (cx + crx, capTop);
    capSide.closeSubPath();
    juce::ColourGradient sideGrad (main.darker (0.7f), cx - crx, 0.0f, main.darker (0.8f), cx + crx, 0.0f, false);
    sideGrad.addColour (0.35, main.brighter (0.2f));
    g.setGradientFill (sideGrad);
    g.fillPath (capSide);
    g.setColour (ink);
    g.strokePath (capSide, juce::PathStrokeType (juce::jmax (1.2f, 0.012f * s)));

    juce::ColourGradient topGrad (main.brighter (0.7f), cx - 0.4f * crx, capTop - cry, main.darker (0.25f), cx + crx, capTop + cry, false);
    g.setGradientFill (topGrad);
    // Has to follow the stroke of capSide: the ellipse hides the straight upper edge that was
    // stroked with it.
    g.fillEllipse (cx - crx, capTop - cry, 2 * crx, 2 * cry);

    // emblem: the product's star, laid flat on the cap
    const auto flat = juce::AffineTransform::scale (1.0f, cry / crx, cx, capTop);
    auto emblem = starPath ({cx, capTop}, product.emblemPoints, 0.3f * crx, 0.72f * crx);
    // Flattening the path before it is stroked keeps the outline equally thick all round; a
    // transformed stroke would be thinner across the top and bottom.
    emblem.applyTransform (flat);
    g.setColour (second);
    g.fillPath (emblem);
    g.setColour (ink);
    g.strokePath (emblem, juce::PathStrokeType (juce::jmax (1.0f, 0.008f * s), juce::PathStrokeType::curved));
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.fillEllipse (cx - 0.09f * crx, capTop - 0.09f * cry, 0.18f * crx, 0.18f * cry);

    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.fillEllipse (cx - 0.7f * crx, capTop - 0.8f * cry, 0.6f * crx, 0.45f * cry);
    g.setColour (ink);
    g.drawEllipse (cx - crx, capTop - cry, 2 * crx, 2 * cry, juce::jmax (1.2f, 0.012f * s));
}

Image makeBadge (int side)
{
    Image image (Image::ARGB, side, side, true);
    Graphics g (image);
    const auto s = (float) side, c = 0.5f * s;

    juce::ColourGradient ring (Colour (0xfff6fbff), 0, 0.04f * s, Colour (0xff6f86a6), 0, 0.96f * s, false);
    ring.addColour (0.5, Colour (0xffb5cbe4));
    // The stops at 0.5 and 0.52 lie so close together that the shade changes almost at once, like
    // a horizon mirrored in metal. The chrome of the "O" uses the same trick.
    ring.addColour (0.52, Colour (0xff8ea8c8));
    g.setGradientFill (ring);
    g.fillEllipse (0.04f * s, 0.04f * s, 0.92f * s, 0.92f * s);
    g.setColour (Colour (0xff1b1030));
    // The outline widths in the badge are fixed pixel counts that do not grow with side, so the
    // 256 pixel badge has relatively finer lines than the 128 pixel one.
    g.drawEllipse (0.04f * s, 0.04f * s, 0.92f * s, 0.92f * s, 2.0f);

    juce::ColourGradient body (Colour (0xffff67b5), 0, 0.12f * s, Colour (0xffc81e73), 0, 0.88f * s, false);
    g.setGradientFill (body);
    g.fillEllipse (0.12f * s, 0.12f * s, 0.76f * s, 0.76f * s);
    g.setColour (Colour (0xff1b1030));
    g.drawEllipse (0.12f * s, 0.12f * s, 0.76f * s, 0.76f * s, 1.6f);

    // twelve dots round a bold ring: the family's "O"
    for (int i = 0; i < 12; ++i)
    {
        // Subtracting a quarter turn puts dot 0 at the top; with y pointing down, the following
        // dots run clockwise in 30 degree steps, so dot 3 is at the right.
        const auto a = (float) i * 2.0f * pi / 12.0f - 0.5f * pi;
        const auto d = 0.085f * s, r = 0.3f * s;
        const auto x = c + r * std::cos (a), y = c + r * std::sin (a);
        g.setColour (Colour (dotColours[i]));
        g.fillEllipse (x - d / 2, y - d / 2, d, d);
        g.setColour (Colour (0xff1b1030));
        g.drawEllipse (x - d / 2, y - d / 2, d, d, 1.0f);
    }
    Path o;
    o.addEllipse (c - 0.2f * s, c - 0.2f * s, 0.4f * s, 0.4f * s);
    o.addEllipse (c - 0.11f * s, c - 0.11f * s, 0.22f * s, 0.22f * s);
    // Even-odd filling turns the inner ellipse into a hole. With non-zero winding, two ellipses
    // added in the same direction would fill as one solid disc.
    o.setUsingNonZeroWinding (false);
    g.setColour (Colour (0xff1b1030));
    // Stroked before the fill, which then covers the inner half of the line and leaves about 1.5
    // pixels showing round the chrome.
    g.strokePath (o, juce::PathStrokeType (3.0f));
    juce::ColourGradient chrome (juce::Colours::white, 0, c - 0.2f * s, Colour (0xff9aa3b5), 0, c + 0.2f * s, false);
    chrome.addColour (0.45, Colour (0xffe8ecf5));
    chrome.addColour (0.52, Colour (0xff6f7890));
    chrome.addColour (0.75, Colour (0xffc9d0e0));
    g.setGradientFill (chrome);
    g.fillPath (o);

    // sparkle in the middle
    g.setColour (Colour (0xffffd400));
    g.fillPath (artkit::sparklePath (c, c, 0.08f * s));

    // gloss
    juce::ColourGradient gloss (juce::Colours::white.withAlpha ((juce::uint8) 150), 0, 0.14f * s, juce::Colours::white.withAlpha ((juce::uint8) 0), 0, 0.5f * s, false);
    g.setGradientFill (gloss);
    // Drawn last so that the highlight also lies over the upper dots and the top of the "O".
    g.fillEllipse (0.24f * s, 0.15f * s, 0.52f * s, 0.26f * s);
    return image;
}

// Stacks the frames from top to bottom, frame t starting at y = t * side. The angle is spread so
// that the first frame is exactly -135 degrees and the last exactly 135, which needs at least two
// frames because of the division by frames - 1. With 64 frames a step is about 4.29 degrees, and
// frames 31 and 32 lie about 2.14 degrees either side of the front.
Image makeBaseStrip (int side, int frames)
{
    Image strip (Image::ARGB, side, side * frames, true);
    Graphics g (strip);
    const Geometry k{(float) side};
    for (int t = 0; t < frames; ++t)
    {
        // Restores origin and clip after each frame. setOrigin is relative to the current origin,
        // so without this the offsets would add up and frame 2 would start three sides down
        // instead of two.
        Graphics::ScopedSaveState save (g);
        g.setOrigin ({0, t * side});
        // Set after the origin, so the rectangle is in the frame's own coordinates; it keeps a
        // frame's drawing out of its neighbours.
        g.reduceClipRegion (0, 0, side, side);
        drawKnobBase (g, k, -135.0f + 270.0f * (float) t / (float) (frames - 1));
    }
    return strip;
}

// Without the body, the image stays transparent except for the skirt and cap, ready to lie over a
// strip frame of the same side. With it, the base is drawn first, pointer to the front, because
// the face has to cover parts of it.
Image makeFace (int side, const Product& product, bool withBody)
{
    Image image (Image::ARGB, side, side, true);
    Graphics g (image);
    const Geometry k{(float) side};
    if (withBody) // the large face stands alone, with no base strip behind it
        drawKnobBase (g, k, 0.0f);
    drawKnobFace (g, k, product);
    return image;
}
} // namespace

// Writes sixteen images, or with --check compares them with the files in the folder and writes
// nothing. Returns 0 when all succeeded, 1 when the folder could not be created or an image
// failed, and 2 for wrong arguments.
int main (int argc, char** argv)
{
    const auto check = argc == 3 && juce::String (argv[1]) == "--check";
    if (argc != 2 && !check)
    {
        std::fprintf (stderr, "usage: %s [--check] <resources folder>\n", argv[0]);
        return 2;
    }
    // The folder is the last argument in both forms. A relative path is taken from the working
    // directory, an absolute one as it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[argc - 1])));
    // Creating the subfolder also creates the output folder above it. The check comes first, so a
    // comparison run leaves the disk alone.
    if (!check && !folder.getChildFile ("windows").createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", argv[argc - 1]);
        return 1;
    }

    int failures = 0;
    // Counts a failure and carries on, so one run names each image that failed on stderr instead
    // of stopping at the first.
    const auto emit = [&] (const Image& image, const char* fileName)
    {
        if (!orvane::artkit::emitPng (image, folder.getChildFile (fileName), check))
            ++failures;
    };

    emit (makeBadge (128), "orvane_badge_128.png");
    emit (makeBaseStrip (128, 64), "knob_base_128.png");
    // The joined name is a temporary that lives until the end of the whole call, so the raw
    // pointer stays valid inside emit.
    for (const auto& product : products)
        emit (makeFace (128, product, false), (juce::String ("knob_") + product.slug + "_128.png").toRawUTF8());
    // Index 11 is the tamsel row of products. The file name is written out separately, so
    // reordering the table means changing this index too.
    emit (makeFace (256, products[11], true), "knob_tamsel_256.png");
    emit (makeBadge (256), "windows/orvane_icon_256.png");
    return failures == 0 ? 0 : 1;
}

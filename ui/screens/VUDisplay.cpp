/*
 * Shows gain reduction on a needle dial, with a column of numeric readouts beside it. tick smooths
 * meter slot 0 into needleDb, and paint turns that into an angle with needleAngle, the same
 * function that places the scale marks. Face and scale belong to paintStaticBase, which may be
 * held in an image, so whatever moves has to be drawn in paint. The readouts show the meters
 * unsmoothed.
 */
#include "VUDisplay.h"

#include "BoardDecoration.h"
#include "DrawingKit.h"
#include "PluginSpec.h"

#include <cmath>

namespace orvane
{
float VUDisplay::needleAngle (float v) noexcept
{
    // Zero reduction points right at 0.95 rad and 20 dB left at -0.95. The exponent widens the low
    // end: 5 dB gives 0.25^0.6 = 0.435 and an angle of 0.12, so the first 5 dB take over two
    // fifths of the sweep. The clamp also keeps negative values out of pow, which would return
    // NaN.
    return (1.0f - std::pow (juce::jlimit (0.0f, 20.0f, v) / 20.0f, 0.6f)) * 1.9f - 0.95f;
}

void VUDisplay::tick()
{
    const float g = meter (0);
    // Rises cover half the distance per tick and falls 15 percent: from 0 towards 10 the needle
    // reads 5, then 7.5; from 10 towards 0 it reads 8.5, then 7.2. The speed therefore depends on
    // the frame length.
    needleDb += (g - needleDb) * (g > needleDb ? 0.5f : 0.15f);
}

void VUDisplay::paintStaticBase (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    drawScreenFrame (g, {0.0f, 0.0f, W, H}, paletteColour (5));

    // A screen lower than 28 px gets a face of negative height: nothing.
    const float FH = H - 28.0f;
    const float FY = (juce::jmax (0.0f, H - 28.0f) - FH) / 2.0f + 14.0f;
    const float FW = juce::jmin (420.0f, W * 0.58f);
    const float FB = FY + FH;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff3c4), 0.0f, FY, juce::Colour (0xffffd98a), 0.0f, FB, false));
    g.fillRoundedRectangle (18.0f, FY, FW, FH, 14.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (18.0f, FY, FW, FH, 14.0f, 2.0f);

    // The pivot lies a tenth of the face height below the face, and k scales distances from it by
    // FH. With H = 228, FH is 200 and py 234, so a mark at angle 0 and k = 0.93 ends at y = 48.
    const float px = 18.0f + FW / 2.0f, py = FB + 0.1f * FH;
    const auto along = [px, py, FH] (float angle, float k)
    {
        return juce::Point<float> (px + k * FH * std::sin (angle), py - k * FH * std::cos (angle));
    };

    g.setFont (makeTitleFont (11.0f));
    for (const int v : {20, 10, 7, 5, 3, 2, 1, 0})
    {
        const float a = needleAngle ((float) v);
        g.setColour (v <= 3 ? juce::Colour (0xffff2d55) : juce::Colours::black);
        g.drawLine (juce::Line<float> (along (a, 0.86f), along (a, 0.93f)), 2.0f);
        const auto c = along (a, 0.78f);
        g.drawText (juce::String (v), juce::Rectangle<float> (c.x - 12.0f, c.y - 7.0f, 24.0f, 14.0f), juce::Justification::centred, true);
    }

    g.setColour (juce::Colours::black);
    g.setFont (makeTitleFont (12.0f));
    const float labelY = FY + 0.62f * FH;
    g.drawText ("GAIN REDUCTION", juce::Rectangle<float> (18.0f, labelY, FW, juce::jlimit (0.0f, 16.0f, FB - labelY)), juce::Justification::centred, true);
}

void VUDisplay::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    paintBaseUnlessHeld (g);

    // This geometry must stay equal to that in paintStaticBase, or the needle would no longer meet
    // its marks.
    const float FH = H - 28.0f;
    const float FY = (juce::jmax (0.0f, H - 28.0f) - FH) / 2.0f + 14.0f;
    const float FW = juce::jmin (420.0f, W * 0.58f);
    const float FB = FY + FH;
    const float px = 18.0f + FW / 2.0f, py = FB + 0.1f * FH;
    const auto along = [px, py, FH] (float angle, float k)
    {
        return juce::Point<float> (px + k * FH * std::sin (angle), py - k * FH * std::cos (angle));
    };

    {
        juce::Graphics::ScopedSaveState save (g);
        // Cuts off the part of the needle between the pivot and the face's lower edge. The clip
        // ends with this block, so the rivet and readouts are not cut.
        g.reduceClipRegion (18, juce::roundToInt (FY), juce::roundToInt (FW), juce::roundToInt (FH));
        g.setColour (juce::Colour (0xffff2d95));
        g.drawLine (juce::Line<float> ({px, py}, along (needleAngle (needleDb), 0.95f)), 3.0f);
    }

    drawRivet (g, {px, FB - 4.0f}, 16.0f, paletteColour (2));

    const int n = numMeteredNames();
    const float x = FW + 42.0f;
    const float width = juce::jmax (0.0f, juce::jmax (0.0f, W - 36.0f) + 18.0f - x);
    float y = 18.0f;
    float available = juce::jmax (0.0f, H - 36.0f);
    for (int j = 0; j < n; ++j)
    {
        // Rows shrink once the height runs out: H = 136 leaves 100, giving rows of 44, 44 and 12,
        // the last with room for its name only.
        const float rowH = juce::jmin (available, 44.0f);
        available -= rowH;
        const float nh = juce::jmin (rowH, 16.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 178));
        g.setFont (makeTitleFont (12.0f));
        g.drawText (getSpec().moduleNames[j], juce::Rectangle<float> (x, y, width, nh), juce::Justification::left, true);
        g.setColour (juce::Colours::white);
        g.setFont (makeTitleFont (22.0f));
        g.drawText (juce::String (meter (j) + 0.0f, 1) + " dB", juce::Rectangle<float> (x, y + nh, width, rowH - nh), juce::Justification::left, true);
        y += rowH;
    }
}
} // namespace orvane

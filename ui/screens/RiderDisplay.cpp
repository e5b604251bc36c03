/*
 * Records one level and gain pair per tick in a ring of 240 entries, about 8 seconds at 33 ms, and
 * draws it as two curves over the target band. tick and paint share the ring and its write
 * position, which also marks the oldest entry. The fader reads its meter directly at paint time,
 * not from the ring.
 */
#include "RiderDisplay.h"

#include "DrawingKit.h"

namespace orvane
{
void RiderDisplay::tick()
{
    // The order follows Entry: level from slot 1 first, then gain from slot 0.
    rideHistory[(size_t) rideHistoryPos] = {meter (1), meter (0)};
    rideHistoryPos = (rideHistoryPos + 1) % historyLength;
}

void RiderDisplay::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    paintBaseUnlessHeld (g);

    const float GW = juce::jmax (0.0f, W - 28.0f), GH = juce::jmax (0.0f, H - 28.0f);
    const float MW = juce::jmin (GW, 90.0f);
    const float MX = GW + 14.0f - MW;
    const float GRW = juce::jmax (0.0f, GW - 110.0f);

    const float t = paramValue (0), r = paramValue (1);
    // Maps -60..0 dB to the bottom and top of the graph, clamping values outside: with GH = 240,
    // -60 gives y = 254, -15 gives 74 and 0 gives 14.
    const auto yF = [GH] (float v)
    { return (GH + 14.0f) - (juce::jlimit (-60.0f, 0.0f, v) + 60.0f) / 60.0f * GH; };

    g.setColour (paletteColour (2).withAlpha ((juce::uint8) 46));
    g.fillRect (14.0f, yF (t + r), GRW, yF (t - r) - yF (t + r));
    g.setColour (paletteColour (3));
    if (GRW > 0.0f)
        g.drawHorizontalLine ((int) yF (t), 14.0f, 14.0f + GRW);

    const float s = juce::jmin (GH, 14.0f);
    g.setFont (makeTitleFont (11.0f));
    g.drawText ("TARGET " + juce::String (t, 1) + " dB", juce::Rectangle<float> (14.0f, 14.0f, GRW, s), juce::Justification::right, true);

    const auto y2 = [GH, s] (float v)
    { return (GH + 14.0f) - (juce::jlimit (-60.0f, 0.0f, v) + 60.0f) / 60.0f * (GH - s); };
    juce::Path levelPath, outputPath;
    for (int i = 0; i < historyLength; ++i)
    {
        // Step 0 is the oldest entry and step 239 the newest, which lands on the right edge
        // because 240 points span 239 gaps. Entries not yet written hold 0 dB and draw at the top
        // of the scale.
        const auto& e = rideHistory[(size_t) ((rideHistoryPos + i) % historyLength)];
        const float x = 14.0f + (float) i * GRW / (float) (historyLength - 1);
        if (i == 0)
        {
            levelPath.startNewSubPath (x, y2 (e.level));
            outputPath.startNewSubPath (x, y2 (e.level + e.gain));
        }
        else
        {
            levelPath.lineTo (x, y2 (e.level));
            outputPath.lineTo (x, y2 (e.level + e.gain));
        }
    }
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
    g.strokePath (levelPath, juce::PathStrokeType (1.5f));
    g.setColour (paletteColour (2));
    g.strokePath (outputPath, juce::PathStrokeType (2.5f));

    // Ride fader: -12 dB at the track's bottom, +12 dB at its top.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.fillRoundedRectangle (MX + (MW - 10.0f) / 2.0f, 29.0f, 10.0f, GH - 30.0f, 5.0f);
    const float TB = GH - 1.0f;
    const float gain = meter (0) + 0.0f; // no "-0.0"
    // With GH = 230 the travel is 200: a gain of 0 centres the handle at y = 129, +12 at 29 and
    // -12 at 229. Only the position is clamped; the text shows the gain as metered. The final 13
    // is half the handle's height.
    const juce::Rectangle<float> handle (MX + MW / 2.0f - 30.0f, TB - (GH - 30.0f) * (juce::jlimit (-12.0f, 12.0f, gain) + 12.0f) / 24.0f - 13.0f, 60.0f, 26.0f);
    drawPillBadge (g, handle, paletteColour (3), true);
    g.setColour (juce::Colours::white);
    g.setFont (makeTitleFont (13.0f));
    g.drawText ((gain >= 0.0f ? "+" : "") + juce::String (gain, 1), handle, juce::Justification::centred, true);
    g.drawText ("RIDE", juce::Rectangle<float> (MX, GH + 14.0f - s, MW, s), juce::Justification::centred, true);
}
} // namespace orvane

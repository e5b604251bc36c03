/*
 * Stacks one pill badge per metered module name from the bottom up and fills the right column with
 * a title, a note and decoration. Each paint asks isLayerOn for the switch and meter for the
 * level, so the class keeps no state of its own and needs no tick. Only lit badges use
 * layerColour; the others are grey and read OFF.
 */
#include "RackDisplay.h"

#include "BoardDecoration.h"
#include "DrawingKit.h"
#include "PluginSpec.h"

namespace orvane
{
juce::Colour RackDisplay::layerColour (int k) noexcept
{
    static const juce::uint32 colours[] = {0xffff4f7b, 0xff9b5cff, 0xffffe34d, 0xffff9a2e, 0xfffff0c8, 0xff3fb8ff};
    // The remainder keeps the sign of k, so 6 is added and the remainder taken again: k = -1 gives
    // -1, then 5, the last colour.
    return juce::Colour (colours[((k % 6) + 6) % 6]);
}

bool RackDisplay::isLayerOn (int k) const
{
    // Layers count from 0 but switches from 1, so layer 0 reads "on1"; a negative index counts as
    // off.
    const int index = paramIndex (getSpec(), "on" + juce::String (k + 1));
    return index >= 0 && paramValue (index) > 0.5f;
}

void RackDisplay::paint (juce::Graphics& g)
{
    const auto& spec = getSpec();
    const float W = (float) getWidth(), H = (float) getHeight();
    paintBaseUnlessHeld (g);

    const float LW = juce::jmax (0.0f, W * 0.62f);
    const float AH = juce::jmax (0.0f, H - 32.0f);
    const int n = numMeteredNames();
    if (n > 0)
    {
        // The n > 0 test guards this division. With H = 332 and six names, rows are 50 apart and
        // badges 46 high, badge 0 at y = 268 and badge 5 at y = 18.
        const float P = AH / (float) n;
        const float BH = juce::jmax (0.0f, P - 4.0f);
        const float SB = AH + 16.0f;
        const float RL = juce::jmax (0.0f, LW - 12.0f) + 22.0f;
        g.setFont (makeTitleFont (13.0f));
        for (int k = 0; k < n; ++k)
        {
            const bool on = isLayerOn (k);
            // The inset applies at both ends and shrinks by 2 per layer, so while there is room
            // each badge is 4 wider than the one below.
            const float inset = 16.0f - 2.0f * (float) k;
            const float BX = inset + 22.0f;
            const float BY = SB - (float) (k + 1) * P + 2.0f;
            const float BW = juce::jmax (0.0f, juce::jmax (0.0f, RL - BX) - inset);
            drawPillBadge (g, {BX, BY, BW, BH}, on ? layerColour (k) : juce::Colour (0xff555566), on);

            g.setColour (on ? juce::Colour (0xff1b1030) : juce::Colours::white.withAlpha ((juce::uint8) 128));
            const juce::Rectangle<float> text (BX + 14.0f, BY, juce::jmax (0.0f, BW - 28.0f), BH);
            g.drawText (juce::String (k + 1) + "  " + spec.moduleNames[k], text, juce::Justification::centredLeft, true);
            g.drawText (on ? juce::String (meter (k) + 0.0f, 1) + " dB" : juce::String ("OFF"), text, juce::Justification::centredRight, true);
        }
    }

    const float x = LW + 32.0f;
    const float PW = juce::jmax (0.0f, juce::jmax (0.0f, W - 36.0f) + 18.0f - x);
    const float E = juce::jmax (0.0f, H - 36.0f);
    g.setColour (juce::Colours::white);
    g.setFont (makeTitleFont (15.0f));
    const float th = juce::jmin (E, 22.0f);
    g.drawText ("ZERO-LATENCY CHAIN", juce::Rectangle<float> (x, 18.0f, PW, th), juce::Justification::left, true);

    g.setFont (makeTitleFont (12.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 191));
    const float nh = juce::jmin (E - th, 80.0f);
    g.drawFittedText ("Eight macros fan out to the ORVANE modules inside: one move, many parameters, no added latency. Toggle layers below.",
                      juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (th + 18.0f), juce::roundToInt (PW), juce::roundToInt (nh)),
                      juce::Justification::topLeft,
                      6,
                      0.0f);

    const float cx = x + PW / 2.0f;
    // Middle of the height left under the note: H = 336 gives E = 300, th = 22 and nh = 80, so cy
    // = 120 + 99 = 219.
    const float cy = (th + 18.0f + nh) + (E - th - nh) / 2.0f;
    drawCartoonEye (g, {cx - 30.0f, cy + 20.0f}, 26.0f, paletteColour (2));
    drawCartoonEye (g, {cx + 30.0f, cy + 20.0f}, 26.0f, paletteColour (2));
    drawStar (g, {cx + 70.0f, cy - 14.0f}, 14.0f, juce::Colour (0xffffd400), 0.2f);
}
} // namespace orvane

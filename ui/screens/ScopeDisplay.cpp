/*
 * Plots the latest output samples as mid/side dots in a square at the left and shows the
 * correlation from meter slot 0 as a bar at the right. Both are read anew on every paint, so there
 * is no tick override and nothing is kept between frames. The square's size S also sets where the
 * right panel starts, so the two parts must be laid out together.
 */
#include "ScopeDisplay.h"

#include "DrawingKit.h"

#include <array>

namespace orvane
{
void ScopeDisplay::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto white = juce::Colours::white;
    paintBaseUnlessHeld (g);

    const float S = juce::jmin (W, H) - 40.0f;
    // Centres the square vertically: W = 600 and H = 340 give S = 300 and T = (312 - 300) / 2 + 14
    // = 20, so cy = 170, half the height.
    const float T = (juce::jmax (0.0f, H - 28.0f) - S) / 2.0f + 14.0f;
    const float cx = 30.0f + S / 2.0f, cy = T + S / 2.0f;

    g.setColour (white.withAlpha ((juce::uint8) 31));
    g.drawEllipse (30.0f, T, S, S, 1.0f);
    g.drawLine (30.0f, T, 30.0f + S, T + S, 1.0f);
    g.drawLine (30.0f + S, T, 30.0f, T + S, 1.0f);
    g.drawLine (cx, T, cx, T + S, 1.5f);

    g.setFont (makeTitleFont (11.0f));
    g.setColour (white.withAlpha ((juce::uint8) 128));
    g.drawText ("M", juce::Rectangle<float> (cx - 10.0f, T - 13.0f, 20.0f, 14.0f), juce::Justification::centred, true);
    g.drawText ("L", juce::Rectangle<float> (20.0f, T - 7.0f, 20.0f, 14.0f), juce::Justification::centred, true);
    g.drawText ("R", juce::Rectangle<float> (S + 20.0f, T - 7.0f, 20.0f, 14.0f), juce::Justification::centred, true);

    // Mid/side dots, newest last and most opaque.
    constexpr int numDots = 1024;
    // Both arrays start uninitialised, so the copy below must fill all numDots entries before the
    // loop reads them.
    std::array<float, numDots> left, right;
    copyRecentScope (left.data(), right.data(), numDots);
    const auto c2 = paletteColour (2), c3 = paletteColour (3);
    for (int i = 0; i < numDots; ++i)
    {
        const float L = left[(size_t) i], R = right[(size_t) i];
        // Using R - L puts left-only sound on the diagonal towards the L label: L = 1, R = 0 gives
        // side -0.7071 and mid 0.7071, a dot 0.318 S left of and above the centre. Equal channels
        // give side 0 and stay on the vertical line.
        const float side = (R - L) * 0.7071f;
        const float mid = (L + R) * 0.7071f;
        // Opacity rises from 0.25 for the oldest dot to just under 0.85 for the newest, or alpha
        // 64 to 217.
        const float a = (float) i * 0.6f / (float) numDots + 0.25f;
        const auto alpha = (juce::uint8) (a <= 0.0f ? 0 : a >= 1.0f ? 255
                                                                    : juce::roundToInt (a * 255.0f));
        g.setColour ((i % 3 == 0 ? c3 : c2).withAlpha (alpha));
        g.fillRect (cx + side * 0.45f * S, cy - mid * 0.45f * S, 2.0f, 2.0f);
    }

    // Correlation panel.
    const float x = S + 60.0f;
    const float PW = juce::jmax (0.0f, juce::jmax (0.0f, W - 32.0f) + 16.0f - x);
    const float R0 = juce::jmax (0.0f, H - 32.0f);
    const float c = meter (0) + 0.0f; // no "-0.00"
    g.setColour (white);
    g.setFont (makeTitleFont (13.0f));

    // Each row takes at most the height still left, so a low screen gives empty rows, not negative
    // ones: H = 62 leaves 30, split into 20, 10 and 0.
    float remaining = R0;
    const float t1 = juce::jmin (remaining, 20.0f);
    remaining -= t1;
    g.drawText ("CORRELATION", juce::Rectangle<float> (x, 16.0f, PW, t1), juce::Justification::left, true);

    const float t2 = juce::jmin (remaining, 22.0f);
    remaining -= t2;
    const float y2 = 16.0f + t1;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.fillRoundedRectangle (x, y2, PW, t2, 11.0f);
    const float m = x + PW / 2.0f;
    const float e = m + PW * c / 2.0f;
    // The bar runs from the middle m to e, and taking the smaller as its left edge lets it grow
    // either way. With PW = 200 and c = -0.5, it starts at x + 50 and is 54 wide; the extra 4
    // leaves a sliver at c = 0.
    drawPillBadge (g, {juce::jmin (e, m), y2, std::abs (e - m) + 4.0f, t2}, c < 0.0f ? juce::Colour (0xffff2d55) : c2, true);
    g.setColour (white);

    const float t3 = juce::jmin (remaining, 16.0f);
    const float y3 = y2 + t2;
    g.drawText ("-1", juce::Rectangle<float> (x, y3, PW, t3), juce::Justification::left, true);
    const float y4 = y3 + t3;
    const float B0 = 16.0f + R0;

    g.drawText (juce::String (c, 2), juce::Rectangle<float> (x, y4 - 16.0f, PW, juce::jlimit (0.0f, 16.0f, B0 - (y4 - 16.0f))), juce::Justification::centred, true);
    g.drawText ("+1", juce::Rectangle<float> (x, y4 - 32.0f, PW, juce::jlimit (0.0f, 16.0f, B0 - (y4 - 32.0f))), juce::Justification::right, true);

    g.setFont (makeTitleFont (12.0f));
    g.setColour (white.withAlpha ((juce::uint8) 178));
    g.drawFittedText ("Lows stay mono below the MONO crossover; the spread comb is complementary, so the mono sum is untouched.",
                      juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (y4 + 14.0f), juce::roundToInt (PW), juce::roundToInt (juce::jmax (0.0f, B0 - (y4 + 14.0f)))),
                      juce::Justification::topLeft,
                      4,
                      0.0f);
}
} // namespace orvane

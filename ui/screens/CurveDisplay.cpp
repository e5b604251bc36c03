/*
 * Draws a live spectrum on a logarithmic scale from 20 Hz to 20 kHz and lays the processor's
 * curves, band limits and meters over it. tick transforms the latest scope samples and updates the
 * level held for each band; paint reads those levels and asks the processor for the rest. The grid
 * and marks form a separate static base that lies under everything else. Both painters work out
 * the plot from the same margins and share one frequency mapping, so a margin changed in one has
 * to be changed in the other.
 */
#include "CurveDisplay.h"

#include "DrawingKit.h"
#include "OrvaneProcessor.h"
#include "PluginSpec.h"

#include <cmath>

namespace orvane
{
namespace
{
// The input is real, so the upper half of the transform mirrors the lower and is not read.
constexpr int scopeHalf = CurveDisplay::fftSize / 2;

// 20 Hz maps to the left edge at 10 and 20 kHz to the right edge; 200 Hz is a third of the way, so
// at x = 110 with a plotW of 300.
float freqX (double hz, float plotW)
{
    return 10.0f + plotW * (float) (std::log (hz / 20.0) / std::log (1000.0));
}

// Levels of -96 dB and below lie on the bottom of the plot, 0 dB and above on its top at y = 16;
// with a plotH of 100, -48 dB gives 116 - 50 = 66.
float spectrumY (float v, float plotH)
{
    return (16.0f + plotH) - (juce::jlimit (-96.0f, 0.0f, v) + 96.0f) / 96.0f * plotH;
}
} // namespace

CurveDisplay::CurveDisplay (OrvaneProcessor& p)
    : ScreenView (p)
{
    // Below the plotted range, so the spectrum starts out flat on the bottom.
    spectrumDb.fill (-120.0f);
    fft.prepare (fftOrder);
    fftData.assign ((size_t) fftSize * 2, 0.0);
}

void CurveDisplay::tick()
{
    std::array<float, fftSize> left, right;
    copyRecentScope (left.data(), right.data(), fftSize);

    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < fftSize; ++i)
    {
        const float sum = left[(size_t) i] + right[(size_t) i];
        // A Hann window fades both ends of the block to zero; a hard cut would smear a tone over
        // many bands.
        const double window = 0.5 - 0.5 * std::cos (twoPi * i / (fftSize - 1));
        fftData[(size_t) (2 * i)] = window * ((double) sum * 0.5);
        fftData[(size_t) (2 * i + 1)] = 0.0;
    }
    fft.perform (fftData.data(), false);

    const double r = sampleRateOr48k();
    for (int j = 0; j < numBands; ++j)
    {
        const int lo = (int) (20.0 * std::pow (1000.0, j / 160.0) / r * fftSize);
        const int hi = (int) (20.0 * std::pow (1000.0, (j + 1) / 160.0) / r * fftSize);
        // Low bands can be narrower than a bin. With 4096 points at 48 kHz, band 0 has lo = 1 and
        // hi = 1, so end becomes 2 and the band still reads one bin.
        const int end = juce::jmax (lo + 1, hi);

        double m = 0.0;
        for (int k = juce::jmax (0, lo); k < end && k < scopeHalf; ++k)
            m = juce::jmax (m, std::hypot (fftData[(size_t) (2 * k)], fftData[(size_t) (2 * k + 1)]));

        // In an unscaled transform this window gives a full-scale sine a peak of fftSize / 4,
        // which the factor 4 / fftSize turns into 1, or 0 dB. The 1e-12 holds silence at -240 dB
        // instead of minus infinity.
        const auto level = (float) (20.0 * std::log10 (juce::jmax (1e-12, m * 4.0 / fftSize)));
        auto& band = spectrumDb[(size_t) j];
        // Rises at once but falls by at most 1.2 dB a tick: from -20, with silence coming in, the
        // next value is -21.2.
        band = juce::jmax (band - 1.2f, level);
    }
}

void CurveDisplay::catchUp (int frames)
{
    // n ticks on one spectrum give max(old - 1.2 n, new); one FFT does it.
    const float fall = 1.2f * (float) (juce::jmin (frames, 1000) - 1);
    // tick takes off the last 1.2 itself, so 5 frames subtract 4.8 here and 6 in all. Zero frames
    // add 1.2 that tick removes again.
    for (auto& band : spectrumDb)
        band -= fall;
    tick();
}

void CurveDisplay::paintStaticBase (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float plotW = juce::jmax (0.0f, W - 20.0f);
    const float plotH = juce::jmax (0.0f, H - 32.0f);
    const float plotBottom = 16.0f + plotH;
    const auto white = juce::Colours::white;
    const auto x = [plotW] (double f)
    { return freqX (f, plotW); };

    drawScreenFrame (g, {0.0f, 0.0f, W, H}, paletteColour (5));
    g.setFont (makeTitleFont (10.0f));

    // Frequency grid and its labels.
    for (const int f : {50, 100, 200, 500, 1000, 2000, 5000, 10000})
    {
        const float fx = x (f);
        g.setColour (white.withAlpha ((juce::uint8) 20));
        g.drawVerticalLine ((int) fx, 16.0f, plotBottom);
        g.setColour (white.withAlpha ((juce::uint8) 89));
        const auto text = f >= 1000 ? juce::String (f / 1000) + "k" : juce::String (f);
        g.drawText (text, juce::Rectangle<float> ((float) (int) fx - 14.0f, (float) (int) plotBottom, 28.0f, 14.0f), juce::Justification::centred, true);
    }

    // Level grid on the response curve's +-27 dB scale.
    for (const int v : {-24, -12, 0, 12, 24})
    {
        const float y = 16.0f + plotH / 2.0f - (float) v * (plotH / 2.0f) / 27.0f;
        g.setColour (white.withAlpha ((juce::uint8) (v == 0 ? 41 : 15)));
        g.drawHorizontalLine ((int) y, 10.0f, 10.0f + plotW);
    }

    // The 3-6-9 marks.
    const std::pair<double, const char*> marks[] = {{396.0, "3"}, {639.0, "6"}, {963.0, "9"}};
    for (const auto& [f, label] : marks)
    {
        const float fx = x (f);
        g.setColour (juce::Colour (0x40ffd400));
        g.drawVerticalLine ((int) fx, 16.0f, plotBottom);
        g.setColour (juce::Colour (0xffffd400));
        g.drawText (label, juce::Rectangle<float> ((float) (int) fx - 6.0f, 2.0f, 12.0f, 12.0f), juce::Justification::centred, true);
    }
}

void CurveDisplay::paint (juce::Graphics& g)
{
    const auto& spec = getSpec();
    const float W = (float) getWidth(), H = (float) getHeight();
    const float plotW = juce::jmax (0.0f, W - 20.0f);
    const float plotH = juce::jmax (0.0f, H - 32.0f);
    const float plotBottom = 16.0f + plotH;
    const double r = sampleRateOr48k();
    const auto white = juce::Colours::white;
    const auto x = [plotW] (double f)
    { return freqX (f, plotW); };

    paintBaseUnlessHeld (g);

    // Spectrum.
    {
        juce::Path p;
        // The outline starts and ends on the bottom corners so that it closes into an area that
        // can be filled.
        p.startNewSubPath (10.0f, plotBottom);
        for (int j = 0; j < numBands; ++j)
            p.lineTo (10.0f + (float) j * plotW / (float) numBands, spectrumY (spectrumDb[(size_t) j], plotH));
        p.lineTo (10.0f + plotW, plotBottom);
        p.closeSubPath();
        const auto c2 = paletteColour (2);
        g.setGradientFill (juce::ColourGradient (c2.withAlpha ((juce::uint8) 140), 0.0f, 16.0f, c2.withAlpha ((juce::uint8) 13), 0.0f, plotBottom, false));
        g.fillPath (p);
    }

    const std::vector<double> splits = processor->bandSplitFrequencies();
    const int numSplits = (int) splits.size();

    // Band regions with their reduction bars; only bands that have a meter
    // slot are drawn, and a band without its own lower split starts at the
    // last split there is.
    const int bands = juce::jlimit (0, 6, spec.curveBandCount);
    for (int k = 0; k < bands; ++k)
    {
        double fL = 20.0;
        // With splits at 200 and 2000, band 0 spans 20 to 200, band 1 200 to 2000 and band 2 2000
        // to 20000; a band 3 would repeat band 2. Without splits each band spans the whole range.
        if (k > 0 && numSplits > 0)
            fL = splits[(size_t) juce::jmin (k - 1, numSplits - 1)];
        const double fU = k < numSplits ? splits[(size_t) k] : 20000.0;
        const float m = juce::jlimit (0.0f, 24.0f, meter (k));
        g.setColour (paletteColour (3).withAlpha ((juce::uint8) 89));
        // Reduction hangs down from the middle line, with 27 dB filling the lower half: 12 dB at a
        // plotH of 270 is 60 pixels.
        g.fillRect (x (fL) + 1.0f, 16.0f + plotH / 2.0f, x (fU) - x (fL) - 2.0f, (plotH / 2.0f) * m / 27.0f);
    }

    if (!spec.markerStyle)
    {
        const float dashes[] = {4.0f, 4.0f};
        g.setColour (white.withAlpha ((juce::uint8) 153));
        for (const double f : splits)
            g.drawDashedLine (juce::Line<float> (x (f), 16.0f, x (f), plotBottom), dashes, 2, 1.2f);
    }

    float B = plotH;
    if (processor->noiseCurveReady.load())
    {
        juce::Path p;
        p.startNewSubPath (10.0f, spectrumY (processor->noiseCurve[0].load(), plotH));
        for (int j = 1; j < 128; ++j)
            p.lineTo (10.0f + (float) j * plotW / 127.0f, spectrumY (processor->noiseCurve[(size_t) j].load(), plotH));
        g.setColour (white);
        g.strokePath (p, juce::PathStrokeType (2.0f));

        const float s = juce::jmin (plotH, 14.0f);
        g.setFont (makeTitleFont (11.0f));
        g.drawText ("NOISE FLOOR",
                    juce::Rectangle<int> (10, juce::roundToInt (plotBottom - s), juce::roundToInt (juce::jmin (plotW, 100.0f)), juce::roundToInt (s)),
                    juce::Justification::left,
                    true);
        // The response curve below is fitted into the height left above the label.
        B = plotH - s;
    }

    if (processor->hasResponseCurve())
    {
        const auto yR = [B] (double v)
        { return (16.0f + B / 2.0f) - (float) juce::jlimit (-27.0, 27.0, v) * (B / 2.0f) / 27.0f; };

        juce::Path p;
        const int last = (int) plotW;
        for (int k = 0; k <= last; k += 2)
        {
            const double ratio = plotW > 0.0f ? (double) k / (double) plotW : 0.0;
            // Held just below half the sample rate: at 32 kHz the curve keeps its 15680 Hz value
            // from there to the right edge.
            const double f = juce::jmin (0.49 * r, 20.0 * std::pow (1000.0, ratio));
            const juce::Point<float> pt (10.0f + (float) k, yR (processor->responseDbAt (f)));
            if (k == 0)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);
        }
        g.setColour (paletteColour (3).withAlpha ((juce::uint8) 89));
        g.strokePath (p, juce::PathStrokeType (7.0f));
        g.setColour (white);
        g.strokePath (p, juce::PathStrokeType (2.2f));

        if (spec.markerStyle)
        {
            g.setFont (makeTitleFont (9.0f));
            for (int i = 0; i < numSplits; ++i)
            {
                const double f = splits[(size_t) i];
                const auto box = juce::Rectangle<float> (14.0f, 14.0f).withCentre ({x (f), yR (processor->responseDbAt (f))});
                drawPillBadge (g, box, paletteColour (2), true);
                g.setColour (white);
                g.drawText (juce::String (i + 1), box, juce::Justification::centred, true);
            }
        }
    }

    // Corner glow with two sparkles.
    {
        const float cx = W - 30.0f;
        g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) 89), cx, 34.0f, white.withAlpha ((juce::uint8) 0), cx + 26.0f, 34.0f, true));
        g.fillEllipse (cx - 26.0f, 8.0f, 52.0f, 52.0f);
        drawSparkle (g, {cx, 34.0f}, 12.0f, white);
        drawSparkle (g, {cx - 34.0f, 56.0f}, 5.0f, juce::Colour (0xff00d4ff));
    }

    // Meter chips.
    const int n = numMeteredNames();
    if (n > 0)
    {
        g.setFont (makeTitleFont (11.0f));
        const float ch = juce::jmin (18.0f, juce::jmax (0.0f, H - 12.0f));
        const float A = juce::jmax (0.0f, W - 24.0f);
        float x0 = 12.0f + juce::jmin (A, 16.0f);
        float widthLeft = A - juce::jmin (A, 16.0f);
        const float T = W - 40.0f;
        for (int k = 0; k < n; ++k)
        {
            // At W = 400 four chips get 360 / 4 = 90 each, while two are capped at 118. widthLeft
            // stops the row from passing the right margin.
            const float cw = juce::jmin (T / (float) n, 118.0f, widthLeft);
            const juce::Rectangle<float> chip (x0 + 3.0f, 6.0f, juce::jmax (0.0f, cw - 6.0f), ch);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
            g.fillRoundedRectangle (chip, 8.0f);
            g.setColour (white);
            // Adding 0.0f turns a negative zero into plain zero, which could otherwise print with
            // a minus sign.
            g.drawText (spec.moduleNames[k] + "  " + juce::String (meter (k) + 0.0f, 1), chip, juce::Justification::centred, true);
            x0 += cw;
            widthLeft -= cw;
        }
    }
}
} // namespace orvane

/*
 * Computes the equaliser's response curve from live parameters and derives suggested settings from
 * an analysis report. The curve redesigns the same filters as the audio path and adds their
 * responses in dB, which matches running them in series, so it needs no access to the equaliser's
 * state. Suggestions mostly counter the measured excess.
 */
#include "Pirrow.h"
#include "SprinkleAnalysis.h"

#include <algorithm>

namespace orvane
{

bool Pirrow::hasResponseCurve() { return true; }

double Pirrow::responseDbAt (double hz)
{
    const auto fs = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    double sum = 0.0;

    for (int k = 0; k < SixBandEq::numBands; ++k)
    {
        // A band at 0 dB comes out flat and adds nothing, which agrees with the audio path
        // skipping it.
        const auto band = designBand (k,
                                      (double) getParamValue (3 * k),
                                      (double) getParamValue (3 * k + 1),
                                      (double) getParamValue (3 * k + 2),
                                      fs);
        sum += biquadResponseDb (band, hz, fs);
    }

    const auto lowCut = (double) getParamValue (18);
    // Doubled because the audio path runs two identical low-cut sections, and gains in series add
    // in dB.
    if (lowCut > lowCutOffHz)
        sum += 2.0 * biquadResponseDb (designLowCut (lowCut, fs, 5.0), hz, fs);

    return (double) getParamValue (19) + sum;
}

std::vector<double> Pirrow::bandSplitFrequencies()
{
    std::vector<double> list;
    for (int k = 0; k < SixBandEq::numBands; ++k)
        list.push_back ((double) getParamValue (3 * k));
    return list;
}

ParamValueList Pirrow::suggestFromSprinkle (const SprinkleReport& report)
{
    const auto& e = report.bandEnergy;

    ParamValueList list;
    const auto add = [&list] (const juce::String& id, double value)
    { list.push_back ({id, (float) value}); };

    add ("f1", 80.0);
    add ("q1", 0.7);
    add ("g1", clampTo (-0.5 * bandExcessDb (e, 80.0), -6.0, 6.0));

    const double ranges[4][2] = {{150.0, 500.0}, {500.0, 1200.0}, {1200.0, 4000.0}, {3500.0, 8000.0}};

    for (int b = 2; b <= 5; ++b)
    {
        double prominence = 0.0;
        const auto h = findResonance (e, ranges[b - 2][0], ranges[b - 2][1], &prominence);
        // Both terms push towards a cut: excess 4 and prominence 3 give -(2 + 1.8) = -3.8 dB. A
        // negative excess can turn the result into a boost, limited to 4 dB.
        const auto o = -(0.5 * bandExcessDb (e, h) + 0.6 * std::max (prominence, 0.0));
        const auto n = juce::String (b);
        add ("f" + n, h);
        add ("g" + n, clampTo (o, -6.0, 4.0));
        add ("q" + n, prominence > 3.0 ? 3.0 : 1.2);
    }

    add ("f6", 10000.0);
    add ("q6", 0.7);
    add ("g6", clampTo (-0.5 * bandExcessDb (e, 10000.0), -4.0, 6.0));

    // The cut goes to 80 Hz when 63 Hz lies more than 18 dB below 250 Hz. The fallback of 10 Hz is
    // under lowCutOffHz and therefore means off.
    const auto hp = bandLevelDb (e, 63.0) < bandLevelDb (e, 250.0) - 18.0 ? 80.0
                    : bandExcessDb (e, 31.5) > 3.0                        ? 30.0
                                                                          : 10.0;
    add ("hp", hp);
    return list;
}

} // namespace orvane

/*
 * Draws the current reduction as a curve from the last published meter and derives suggested
 * settings from an analysis report.
 */
#include "Marnet.h"
#include "SprinkleAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

bool Marnet::hasResponseCurve() { return true; }

double Marnet::responseDbAt (double hz)
{
    const auto reduction = (double) moduleMeters[0].load();

    // WIDE lowers the whole signal, so the curve is flat.
    if (getParamValue (3) > 0.5f)
        return -reduction;

    // A straight line in log frequency across two thirds of an octave,
    // centred on the split frequency.
    const auto splitHz = (double) getParamValue (0) / SplitDeEsser::splitRatio;
    // With freq at 5800 Hz the split lies at 4000 Hz, where the weight is 0.5; it reaches 1 a
    // third of an octave higher, near 5040 Hz. A frequency of 0 gives minus infinity and so weight
    // 0.
    const auto x = 1.5 * std::log2 (hz / splitHz) + 0.5;
    const auto weight = x < 0.0 ? 0.0 : std::min (1.0, x);
    return -reduction * weight;
}

std::vector<double> Marnet::bandSplitFrequencies()
{
    return {(double) getParamValue (0)};
}

ParamValueList Marnet::suggestFromSprinkle (const SprinkleReport& report)
{
    double prominence = 0.0;
    findResonance (report.bandEnergy, 4500.0, 8000.0, &prominence);

    ParamValueList list;
    const auto add = [&list] (const juce::String& id, double value)
    { list.push_back ({id, (float) value}); };

    add ("freq", clampTo (report.sibilanceHz, 4500.0, 8000.0));
    add ("thr", clampTo (report.sibilanceDb - 1.0, -60.0, 0.0));
    // An excess of 2 dB and a prominence of 2 dB give 2 + 3 + 6 = 11 dB.
    add ("range", clampTo (std::max (0.0, bandExcessDb (report.bandEnergy, 6000.0)) + 1.5 * prominence + 6.0, 4.0, 16.0));
    add ("mode", 0.0);
    add ("listen", 0.0);
    return list;
}

} // namespace orvane

/*
 * Supplies the display with the band gains and crossovers, and turns an analysis report into
 * suggested settings. The curve is built from parameter values and published meters, so it does
 * not touch the engine's filters or envelopes.
 */
#include "Krevin.h"
#include "SprinkleAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
// Positions in the specification's parameter list.
constexpr int firstCrossover = 0;
constexpr int firstBandGain = 7; // "g1"; "g2".."g4" follow every five
} // namespace

bool Krevin::hasResponseCurve() { return true; }

double Krevin::responseDbAt (double hz)
{
    const double splits[] = {(double) getParamValue (firstCrossover),
                             (double) getParamValue (firstCrossover + 1),
                             (double) getParamValue (firstCrossover + 2)};
    const auto band = steppedBandAt (hz, splits, 3);

    // The meter holds the negated dynamic gain, so subtracting it adds that gain: a band gain of 2
    // dB with a meter of 6 dB gives -4 dB.
    const float db = getParamValue (firstBandGain + 5 * band) - moduleMeters[(size_t) band].load();
    return (double) db;
}

std::vector<double> Krevin::bandSplitFrequencies()
{
    return {(double) getParamValue (0), (double) getParamValue (1), (double) getParamValue (2)};
}

ParamValueList Krevin::suggestFromSprinkle (const SprinkleReport& report)
{
    const auto& e = report.bandEnergy;
    const auto dynamics = report.loudDb - report.quietDb;
    // A crest of 12 dB leaves the base attack times unchanged; higher crests lengthen them, up to
    // 2.5 times.
    const auto s = clampTo (report.crestDb / 12.0, 0.5, 2.5);
    const auto release = clampTo (8.0 * dynamics + 90.0, 60.0, 600.0);
    const double attackMs[] = {25.0, 15.0, 8.0, 4.0};

    ParamValueList list;
    list.reserve (20);
    const auto add = [&list] (const juce::String& id, double value)
    { list.push_back ({id, (float) value}); };

    // The crossovers are not suggested, so the bands are measured between their current edges.
    const double edges[] = {20.0,
                            (double) getParamValue (0),
                            (double) getParamValue (1),
                            (double) getParamValue (2),
                            20000.0};

    for (int k = 1; k <= 4; ++k)
    {
        const auto lo = edges[k - 1], hi = edges[k];
        // The geometric mean is the band's centre on a logarithmic frequency axis.
        const auto excess = bandExcessDb (e, std::sqrt (lo * hi));
        const auto level = bandLevelBetween (e, lo, hi);
        const bool compress = excess >= -2.0;
        const auto n = juce::String (k);

        add ("t" + n, clampTo (compress ? level + (report.loudDb - report.levelDb) - 4.0 : level - 4.0, -60.0, 0.0));
        // A negative range compresses and a positive one expands: an excess of 4 dB gives -7 dB,
        // an excess of -5 dB gives +3.5 dB.
        add ("rg" + n, compress ? -clampTo (std::max (excess, 0.0) + 3.0, 3.0, 10.0) : clampTo (-0.7 * excess, 1.0, 6.0));
        add ("a" + n, s * attackMs[k - 1]);
        add ("r" + n, release);
        add ("g" + n, 0.0);
    }

    return list;
}

} // namespace orvane

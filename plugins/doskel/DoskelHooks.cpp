/*
 * Derives the stepped level curve, the split frequencies and the suggested settings from live
 * parameter values; suggestions also use a report's band energies and crest. They are only
 * returned as a list, so no parameter changes here.
 */
#include "Doskel.h"
#include "SprinkleAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
// Positions in the specification's parameter list.
constexpr int firstCrossover = 0;
constexpr int firstLevel = 4; // "l1"; "l2".."l4" follow every two
} // namespace

bool Doskel::hasResponseCurve() { return true; }

double Doskel::responseDbAt (double hz)
{
    const double splits[] = {(double) getParamValue (firstCrossover),
                             (double) getParamValue (firstCrossover + 1),
                             (double) getParamValue (firstCrossover + 2)};
    const auto band = steppedBandAt (hz, splits, 3);

    // Levels sit two apart because the drives lie between them: band 2 reads index 8, which is
    // "l3".
    return (double) getParamValue (firstLevel + 2 * band);
}

std::vector<double> Doskel::bandSplitFrequencies()
{
    return {(double) getParamValue (0), (double) getParamValue (1), (double) getParamValue (2)};
}

ParamValueList Doskel::suggestFromSprinkle (const SprinkleReport& report)
{
    ParamValueList list;
    const auto add = [&list] (const juce::String& id, double value)
    { list.push_back ({id, (float) value}); };

    const double edges[] = {20.0,
                            (double) getParamValue (0),
                            (double) getParamValue (1),
                            (double) getParamValue (2),
                            20000.0};

    for (int k = 1; k <= 4; ++k)
    {
        // The geometric mean is the band's middle on a log scale: edges of 20 and 396 Hz give
        // about 89 Hz.
        const auto m = bandExcessDb (report.bandEnergy, std::sqrt (edges[k - 1] * edges[k]));
        const auto n = juce::String (k);
        // More excess means less drive and level: 2 dB gives drive 13 and level -0.6, while -10 dB
        // would give drive 85 and is held at 80.
        add ("d" + n, clampTo (25.0 - 6.0 * m, 5.0, 80.0));
        add ("l" + n, clampTo (-0.3 * m, -3.0, 3.0));
    }

    add ("char", report.crestDb > 14.0 ? 60.0 : 35.0);
    return list;
}

} // namespace orvane

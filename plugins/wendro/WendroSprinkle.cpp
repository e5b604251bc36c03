/*
 * Proposes macro and output values from an analysis report: tone macros rise where a band is weak
 * and fall where it is strong, while dynamics macros follow the loudness spread.
 */
#include "SprinkleAnalysis.h"
#include "Wendro.h"

#include <algorithm>

namespace orvane
{

ParamValueList Wendro::suggestFromSprinkle (const SprinkleReport& report)
{
    const auto& e = report.bandEnergy;

    double resonance = 0.0;
    findResonance (e, 4500.0, 8000.0, &resonance);
    // Spread beyond 8 dB: with 16 dB between loud and quiet this is 8, giving compress 49, glue 36
    // and an output of 2.8 dB.
    const auto d = (report.loudDb - report.quietDb) - 8.0;
    const auto corr = report.correlation;

    return {
        {"warmth", (float) clampTo (30.0 - 8.0 * bandExcessDb (e, 150.0), 0.0, 100.0)},
        {"bright", (float) clampTo (35.0 - 8.0 * bandExcessDb (e, 8000.0), 0.0, 100.0)},
        {"compress", (float) clampTo (25.0 + 3.0 * d, 10.0, 85.0)},
        {"glue", (float) clampTo (20.0 + 2.0 * d, 10.0, 70.0)},
        {"deess", (float) clampTo (25.0 + 8.0 * resonance + 6.0 * std::max (0.0, bandExcessDb (e, 6500.0)), 0.0, 100.0)},
        {"glisk", (float) clampTo (25.0 - 5.0 * bandExcessDb (e, 3000.0), 0.0, 80.0)},
        {"width", corr > 0.9 ? 60.0f : corr > 0.6 ? 35.0f
                                                  : 10.0f},
        {"energy", report.crestDb < 12.0 ? 45.0f : 20.0f},
        {"out", (float) clampTo (0.35 * d, 0.0, 9.0)},
    };
}

} // namespace orvane

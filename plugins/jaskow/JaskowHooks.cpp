/*
 * Turns a report's correlation, side level and low-end balance into suggested stereo settings,
 * without reading or changing the live ones.
 */
#include "Jaskow.h"
#include "SprinkleAnalysis.h"

namespace orvane
{

ParamValueList Jaskow::suggestFromSprinkle (const SprinkleReport& report)
{
    const auto r = report.correlation;
    // High correlation alone is not enough: 0.98 with sides at -20 dB still gets width 145 and
    // spread 25.
    const bool nearMono = r > 0.97 && report.sideDb < -30.0;
    // Lows count as strong when less than 6 dB below the 150 to 2000 Hz range, which raises "mono"
    // from 120 to 160 Hz.
    const bool strongLows = bandLevelBetween (report.bandEnergy, 20.0, 150.0)
                                - bandLevelBetween (report.bandEnergy, 150.0, 2000.0)
                            > -6.0;

    // Narrow material is widened most; already wide material is nearly left alone.
    const float widthPct = nearMono ? 150.0f : r > 0.8 ? 145.0f
                                           : r > 0.4   ? 125.0f
                                                       : 105.0f;
    const float spread = nearMono ? 60.0f : r > 0.8 ? 25.0f
                                                    : 5.0f;

    return {
        {"width", widthPct},
        {"spread", spread},
        {"mono", strongLows ? 160.0f : 120.0f},
        {"haas", 0.0f},
        {"center", nearMono ? 0.0f : -1.0f},
    };
}

} // namespace orvane

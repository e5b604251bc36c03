/*
 * Turns an analysis report into rider settings, with the measured values clamped: a spread of 16
 * dB between loud and quiet gives a range of 8 dB.
 */
#include "Vorrin.h"

#include "SprinkleAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

ParamValueList Vorrin::suggestFromSprinkle (const SprinkleReport& report)
{
    // std::round rounds halves away from zero: -23.5 gives -24.
    return {
        {"target", (float) clampTo (std::round (report.medianDb), -40.0, 0.0)},
        {"range", (float) clampTo ((report.loudDb - report.quietDb) * 0.5, 3.0, 12.0)},
        {"speed", 50.0f},
        {"sens", (float) clampTo (report.noiseDb + 8.0, -80.0, -20.0)},
    };
}

} // namespace orvane

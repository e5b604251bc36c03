/*
 * Holds a static soft-knee curve and uses it to propose compressor settings from an analysis
 * report.
 */
#include "Yarrel.h"

#include "SprinkleAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

double yarrel::softKneeGainDb (double levelDb, double thresholdDb, double ratio, double kneeDb) noexcept
{
    const double x = levelDb - thresholdDb;
    const double s = 1.0 - 1.0 / std::max (1.0, ratio);

    // Testing kneeDb first keeps the division away from zero. The parabola meets both straight
    // parts: with ratio 4 and a 6 dB knee it gives 0 at x = -3 and -2.25 dB at x = 3, the same as
    // -0.75 * 3.
    if (kneeDb > 0.0 && kneeDb / 2.0 >= std::abs (x))
        return -s * (x + kneeDb / 2.0) * (x + kneeDb / 2.0) / (2.0 * kneeDb);

    if (x > 0.0)
        return -s * x;

    return 0.0;
}

ParamValueList Yarrel::suggestFromSprinkle (const SprinkleReport& report)
{
    const double dynamics = report.loudDb - report.quietDb;

    const double amount = clampTo (3.0 * (dynamics - 10.0) + 30.0, 25.0, 75.0);

    // The curve the amount selects inside the module: the output undoes the
    // compression of typical peaks net of the module's own make-up.
    const double threshold = -0.4 * amount;
    const double ratio = 2.0 + 0.04 * amount;
    const double atPeaks = yarrel::softKneeGainDb (report.levelDb + 0.5 * report.crestDb, threshold, ratio, 6.0);
    const double atMakeUpLevel = yarrel::softKneeGainDb (-12.0, threshold, ratio, 6.0);
    // With a spread of 20 dB the amount is 60, the threshold -24 dB and the ratio 4.4. Peaks at
    // -13 dB then lose 8.5 dB, the make-up share is 2.78 dB, and the output becomes about +5.7 dB.
    const double output = clampTo (-atPeaks + 0.3 * atMakeUpLevel, -6.0, 12.0);

    const double gate = report.medianDb - report.noiseDb > 20.0 ? clampTo (report.noiseDb + 6.0, -90.0, -30.0)
                                                                : -90.0;
    const double energy = report.crestDb < 12.0 ? 40.0 : 15.0;
    const double release = clampTo (5.0 * dynamics + 80.0, 60.0, 400.0);

    return {
        {"comp", (float) amount},
        {"out", (float) output},
        {"gate", (float) gate},
        {"energy", (float) energy},
        {"rel", (float) release},
        {"ceil", -1.0f},
    };
}

} // namespace orvane

#include "RiderState.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

void RiderState::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    meanSquare = 0.0;
    gainDb = 0.0;
}

void RiderState::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    if (channelCount <= 0)
        return;

    const double fs = sampleRate;
    detectorCoefficient = std::exp (-1.0 / (0.3 * fs));
    const double a = detectorCoefficient;
    const double rideMs = 2000.0 * std::pow (0.03, speed / 100.0);
    const double d = rideMs > 0.0 ? std::exp (-1.0 / (rideMs * 0.001 * fs)) : 0.0;
    const double e = std::exp (-1.0 / (4.0 * fs));
    const double o = std::pow (10.0, outputDb / 20.0);

    for (int i = 0; i < sampleCount; ++i)
    {
        double m = 0.0;
        for (int ch = 0; ch < channelCount; ++ch)
            m += channels[ch][i] / channelCount;

        meanSquare = (meanSquare - m * m) * a + m * m;
        // 10 log10 through the natural log, and the gain through exp: the same to rounding, at a fraction of the cost.
        const double level = std::log (std::max (1.0e-24, meanSquare)) * (0.5 * dbPerNeper);

        if (level > sensDb)
        {
            const double wanted = std::min (rangeDb, std::max (-rangeDb, targetDb - level));
            gainDb = (gainDb - wanted) * d + wanted;
        }
        else
        {
            gainDb *= e;
        }

        const double g = amplitudeOf (gainDb) * o;
        for (int ch = 0; ch < channelCount; ++ch)
            channels[ch][i] *= g;
    }

    // A non-finite input sample would poison the detector for good.
    if (!std::isfinite (meanSquare))
        meanSquare = 0.0;

    levelDb = 10.0 * std::log10 (std::max (1.0e-24, meanSquare));
}

} // namespace orvane

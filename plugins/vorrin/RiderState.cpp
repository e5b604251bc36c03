#include "RiderState.h"

#include "dsp/Decibels.h"
#include "dsp/ExpLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane
{

void RiderState::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    meanSquare = 0.0;
    gainDb = 0.0;
}

namespace
{
double detectedDb (double meanSquare) noexcept
{
    return 10.0 * std::log10 (std::max (1.0e-24, meanSquare));
}

// log10 is within far less than this of the true value, so a mean square
// that far from an edge in dB lies on the same side of it when computed.
constexpr double sureMarginDb = 1.0e-9;

double meanSquareAt (double db) noexcept
{
    return std::pow (10.0, db / 10.0);
}
} // namespace

void RiderState::derive() noexcept
{
    auto& k = derived;
    const double fs = sampleRate;
    k.a = std::exp (-1.0 / (0.3 * fs));
    const double rideMs = 2000.0 * std::pow (0.03, speed / 100.0);
    k.d = rideMs > 0.0 ? std::exp (-1.0 / (rideMs * 0.001 * fs)) : 0.0;
    k.e = std::exp (-1.0 / (4.0 * fs));
    k.o = std::pow (10.0, outputDb / 20.0);

    // Mean squares (after the floor) where the detected level is surely at or
    // below the sensitivity, surely above it, and surely far enough from the
    // target that the wanted gain is the range itself: there the level's
    // logarithm changes nothing and is skipped. Anything else, a NaN included,
    // takes the logarithm.
    k.quiet = meanSquareAt (sensDb - sureMarginDb);
    k.heard = meanSquareAt (sensDb + sureMarginDb);
    const bool ranged = rangeDb >= 0.0;
    k.rideUp = ranged ? meanSquareAt (targetDb - rangeDb - sureMarginDb) : 0.0;
    k.rideDown = ranged ? meanSquareAt (targetDb + rangeDb + sureMarginDb) : std::numeric_limits<double>::infinity();
}

void RiderState::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    if (channelCount <= 0)
        return;

    auto& k = derived;
    if (k.inputs.changed ({sampleRate, speed, outputDb, sensDb, targetDb, rangeDb}))
        derive();

    detectorCoefficient = k.a;
    const double a = k.a, d = k.d, e = k.e, o = k.o;
    const double quiet = k.quiet, heard = k.heard, rideUp = k.rideUp, rideDown = k.rideDown;

    double ms = meanSquare;
    double gain = gainDb;
    double* const left = channels[0];
    double* const right = channelCount > 1 ? channels[1] : nullptr;

    // The detector, the ride and the gains run in stages over short runs, so
    // that the logarithms and exponentials of a run do not wait on one another.
    constexpr int runLength = 64;
    enum Kind : unsigned char
    {
        quietKind,
        upKind,
        downKind,
        levelKind
    };
    Kind kind[runLength];
    double value[runLength];
    int measured[runLength];

    for (int start = 0; start < sampleCount; start += runLength)
    {
        const int length = std::min (runLength, sampleCount - start);
        int measuredCount = 0;

        for (int i = 0; i < length; ++i)
        {
            const int n = start + i;
            // Dividing by one or two is exact, so is multiplying by its inverse.
            double m;
            if (channelCount == 1)
                m = left[n];
            else if (channelCount == 2)
                m = left[n] * 0.5 + right[n] * 0.5;
            else
            {
                m = 0.0;
                for (int ch = 0; ch < channelCount; ++ch)
                    m += channels[ch][n] / channelCount;
            }

            ms = (ms - m * m) * a + m * m;
            const double floored = std::max (1.0e-24, ms);

            if (floored < quiet)
                kind[i] = quietKind;
            else if (floored > heard && floored < rideUp)
                kind[i] = upKind;
            else if (floored > heard && floored > rideDown)
                kind[i] = downKind;
            else
            {
                kind[i] = levelKind;
                value[i] = ms;
                measured[measuredCount++] = i;
            }
        }

        for (int j = 0; j < measuredCount; ++j)
            value[measured[j]] = detectedDb (value[measured[j]]);

        for (int i = 0; i < length; ++i)
        {
            switch (kind[i])
            {
                case quietKind:
                    gain *= e;
                    break;
                case upKind:
                    gain = (gain - rangeDb) * d + rangeDb;
                    break;
                case downKind:
                    gain = (gain + rangeDb) * d - rangeDb;
                    break;
                case levelKind:
                    if (value[i] > sensDb)
                    {
                        const double wanted = std::min (rangeDb, std::max (-rangeDb, targetDb - value[i]));
                        gain = (gain - wanted) * d + wanted;
                    }
                    else
                    {
                        gain *= e;
                    }
                    break;
            }
            value[i] = gain;
        }

        // exp of the scaled gain is within an ulp or two of 10^(gain / 20) at
        // a fraction of pow's cost, four at a time; the ride itself stays exact.
        for (int i = 0; i < length; ++i)
            value[i] *= ln10Over20;
        for (int i = length; i < (length + 3) / 4 * 4; ++i)
            value[i] = 0.0;
        double factor[runLength];
        for (int i = 0; i < length; i += 4)
            expFour (value[i], value[i + 1], value[i + 2], value[i + 3], factor + i);

        for (int i = 0; i < length; ++i)
        {
            const int n = start + i;
            const double g = factor[i] * o;
            if (channelCount == 1)
                left[n] *= g;
            else if (channelCount == 2)
            {
                left[n] *= g;
                right[n] *= g;
            }
            else
                for (int ch = 0; ch < channelCount; ++ch)
                    channels[ch][n] *= g;
        }
    }

    meanSquare = ms;
    gainDb = gain;

    // A non-finite input sample would poison the detector for good.
    if (!std::isfinite (meanSquare))
        meanSquare = 0.0;

    levelDb = detectedDb (meanSquare);
}

} // namespace orvane

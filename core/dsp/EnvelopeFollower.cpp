/*
 * Turns attack and release times into the factors by which EnvelopeFollower::step shrinks its
 * distance to the input.
 */
#include "dsp/EnvelopeFollower.h"

#include <cmath>

namespace orvane
{

namespace
{
double onePole (double ms, double sampleRate) noexcept
{
    // 10 ms at 48 kHz is 480 samples, giving exp (-1/480), about 0.9979.
    return ms > 0.0 ? std::exp (-1.0 / (ms * 0.001 * sampleRate)) : 0.0;
}
} // namespace

std::pair<double, double> attackReleaseCoefficients (double attackMs, double releaseMs, double sampleRate) noexcept
{
    return {onePole (attackMs, sampleRate), onePole (releaseMs, sampleRate)};
}

} // namespace orvane

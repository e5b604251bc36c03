#pragma once

#include <utility>

namespace orvane
{

/** The one-pole coefficients (attack, release) for times in ms: exp (-1 / (ms * 0.001 * sampleRate)),
    or exactly 0 (follow at once) for a time that is not positive.
*/
std::pair<double, double> attackReleaseCoefficients (double attackMs, double releaseMs, double sampleRate) noexcept;

/** A peak envelope with separate attack and release coefficients. */
struct EnvelopeFollower
{
    double attack = 0.0;
    double release = 0.0;
    double value = 0.0;

    void setCoefficients (std::pair<double, double> attackAndRelease) noexcept
    {
        attack = attackAndRelease.first;
        release = attackAndRelease.second;
    }

    /** One step towards x; an input equal to the envelope takes the release coefficient. */
    double step (double x) noexcept
    {
        const double c = x > value ? attack : release;
        value = (value - x) * c + x;
        return value;
    }
};

} // namespace orvane

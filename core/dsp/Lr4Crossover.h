#pragma once

#include "dsp/BiquadSection.h"

namespace orvane
{

/** A Linkwitz-Riley 4 crossover: two Butterworth low-pass sections in series
    beside two Butterworth high-pass sections in series. low + high is an
    all-pass; both outputs are -6 dB at the crossover frequency.
*/
struct Lr4Crossover
{
    BiquadSection lowPass1;
    BiquadSection lowPass2;
    BiquadSection highPass1;
    BiquadSection highPass2;

    /** Clears the states of all four sections. */
    void clear() noexcept
    {
        lowPass1.clear();
        lowPass2.clear();
        highPass1.clear();
        highPass2.clear();
    }
};

/** Designs all four sections at hz; states are kept so a redesign never clicks. */
void lr4Coefficients (Lr4Crossover& crossover, double hz, double sampleRate) noexcept;

/** One sample through the crossover. */
inline void lr4Split (Lr4Crossover& crossover, double x, double& low, double& high) noexcept
{
    low = crossover.lowPass2.process (crossover.lowPass1.process (x));
    high = crossover.highPass2.process (crossover.highPass1.process (x));
}

} // namespace orvane

#pragma once

#include "dsp/Lr4Crossover.h"

#include <array>
#include <cstddef>

namespace orvane
{

/** The phase-compensated four-band split of up to two channels.

    The mid crossover at f2 splits first; each half then runs through an
    all-pass at the other half's crossover frequency before its own split, so
    that the four bands sum to a flat magnitude response.
*/
struct CrossoverNetwork
{
    std::array<Lr4Crossover, 2> midSplit;
    std::array<Lr4Crossover, 2> lowSplit;
    std::array<Lr4Crossover, 2> highSplit;
    std::array<BiquadSection, 2> lowBranchAllPass;
    std::array<BiquadSection, 2> highBranchAllPass;

    /** f1, f2, f3 in Hz after the limits of designCrossovers. */
    std::array<double, 3> effectiveHz{396.0, 639.0, 963.0};

    /** Splits one sample of channel (0 or 1) into bands 1 to 4 (low to high). */
    void split (int channel, double x, std::array<double, 4>& bands) noexcept
    {
        double lowHalf, highHalf;
        lr4Split (midSplit[(std::size_t) channel], x, lowHalf, highHalf);
        lowHalf = lowBranchAllPass[(std::size_t) channel].process (lowHalf);
        lr4Split (lowSplit[(std::size_t) channel], lowHalf, bands[0], bands[1]);
        highHalf = highBranchAllPass[(std::size_t) channel].process (highHalf);
        lr4Split (highSplit[(std::size_t) channel], highHalf, bands[2], bands[3]);
    }

    /** Clears the states of every section of both channels. */
    void clear() noexcept
    {
        for (std::size_t c = 0; c < 2; ++c)
        {
            midSplit[c].clear();
            lowSplit[c].clear();
            highSplit[c].clear();
            lowBranchAllPass[c].clear();
            highBranchAllPass[c].clear();
        }
    }
};

/** Limits the requested crossovers (f1 to [20, 0.4 fs], f2 and f3 at least
    1.26 times the one below and under 0.45 fs), stores them in effectiveHz and
    designs both channels. No state is cleared.
*/
void designCrossovers (CrossoverNetwork& network, double x1, double x2, double x3, double sampleRate) noexcept;

} // namespace orvane

/*
 * Limits the three requested split frequencies from low to high, each minimum built on the one
 * before, then designs both channels' filters from the limited values rather than the requests.
 */
#include "dsp/CrossoverNetwork.h"

#include <algorithm>

namespace orvane
{

void designCrossovers (CrossoverNetwork& network, double x1, double x2, double x3, double sampleRate) noexcept
{
    // 1.26 is about a third of an octave: it keeps the three splits apart.
    const double f1 = std::min (0.4 * sampleRate, std::max (20.0, x1));
    // Capped a factor 1.26 early so that f3 still fits above it: at 48 kHz, f2 stops near 17143 Hz
    // and f3 at 21600 Hz.
    const double f2 = std::min (0.45 * sampleRate / 1.26, std::max (1.26 * f1, x2));
    const double f3 = std::min (0.45 * sampleRate, std::max (1.26 * f2, x3));
    network.effectiveHz = {f1, f2, f3};

    for (std::size_t c = 0; c < 2; ++c)
    {
        lr4Coefficients (network.midSplit[c], f2, sampleRate);
        lr4Coefficients (network.lowSplit[c], f1, sampleRate);
        lr4Coefficients (network.highSplit[c], f3, sampleRate);
        designAllPass (network.lowBranchAllPass[c], f3, sampleRate);
        designAllPass (network.highBranchAllPass[c], f1, sampleRate);
    }
}

} // namespace orvane

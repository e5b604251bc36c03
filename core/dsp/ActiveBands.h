#pragma once

#include "dsp/Decibels.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/simd/StereoPair.h"

#include <algorithm>
#include <array>

namespace orvane
{

/** The bands of a run of samples whose stereo-linked envelope is above its
    quiet edge, listed so that their logarithms and gains can be worked out
    stage by stage afterwards (the calls of a stage then do not wait on one
    another). A band at or below its edge gets its resting gain at once.
    Slot i * 4 + b is band b of sample i of the run.
*/
template <int RunLength>
struct ActiveBands
{
    int slots[RunLength * 4];
    double envelope[RunLength * 4]; ///< by slot, after the level floor
    int count = 0;

    /** Steps each band's envelope on sample i's bands and lists or settles them. */
    void add (int i,
              const StereoPair (&bands)[4],
              std::array<EnvelopeFollower, 4>& envelopes,
              const std::array<double, 4>& quietEdge,
              const std::array<double, 4>& restingGain,
              double (&gains)[4]) noexcept
    {
        for (std::size_t b = 0; b < 4; ++b)
        {
            const double e = std::max (envelopes[b].step (bands[b].linkedPeak()), levelFloor);
            if (e <= quietEdge[b])
            {
                gains[b] = restingGain[b];
                continue;
            }
            const int slot = i * 4 + (int) b;
            envelope[slot] = e;
            slots[count++] = slot;
        }
    }
};

} // namespace orvane

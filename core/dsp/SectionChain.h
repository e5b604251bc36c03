#pragma once

#include "dsp/BiquadSection.h"

namespace orvane
{

/** Runs samples through up to eight sections in series and then a gain, in
    place: the same bits as running each section on each sample in turn. The
    states stay in locals for the block, and with two channels both run in one
    loop, so their chains overlap.

    left and right list the sections of each channel in order (count of them,
    the same positions on both sides); pass null rightSamples for one channel.
*/
void runSectionChain (BiquadSection* const* left,
                      BiquadSection* const* right,
                      int count,
                      double* leftSamples,
                      double* rightSamples,
                      int numSamples,
                      double gain) noexcept;

} // namespace orvane

#pragma once

#include "KeyCandidate.h"

#include <array>
#include <vector>

namespace orvane
{

class KeyDetector;

/** What the key finder shows: ranked keys, chroma, tuning and how much was heard.
    A plain value passed between the processor, the file analysis and the board. */
struct KeyResult
{
    std::vector<KeyCandidate> ranking; // 24 keys best first; empty when cleared
    std::array<double, 12> chroma{};   // C..B, sums to 1 when there is any energy
    double tuningCents = 0.0;          // -50..+50 relative to A4 = 440 Hz
    double secondsAnalysed = 0.0;      // frames counted x hop / analysis rate

    void clear() noexcept;
};

/** Ranks, folds and tunes the detector's current histograms. Safe while
    another thread feeds the detector; the parts may be a frame apart. */
KeyResult computeKeyResult (const KeyDetector& detector);

} // namespace orvane

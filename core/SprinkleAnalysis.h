#pragma once

#include "SprinkleReport.h"

#include <algorithm>
#include <vector>

namespace orvane
{

/** v limited to lo..hi (lo for NaN), as the suggestions clamp their values. */
inline double clampTo (double v, double lo, double hi) noexcept { return std::min (hi, std::max (lo, v)); }

using BandEnergies = std::array<double, SprinkleReport::numBands>;

/** Reduces a SPRINKLE capture to a report: 4096-point frames with a hop of
    2048, 48 log bands, loudness percentiles, noise floor, crest, stereo
    figures and sibilance. Analyses at most the first n samples of both
    vectors (never beyond the shorter one). Message thread; allocates.
*/
SprinkleReport analyseCapture (const std::vector<float>& left,
                               const std::vector<float>& right,
                               int n,
                               double sampleRate);

/** The same on n samples of two arrays. */
SprinkleReport analyseCapture (const float* left, const float* right, int n, double sampleRate);

/** Value at the truncated index (count - 1) * q of the sorted values;
    values must not be empty.
*/
double percentile (std::vector<double> values, double q);

/** Level in dB of the log-weighted share of the bands between two edges. */
double bandLevelBetween (const BandEnergies& bandEnergy, double loHz, double hiHz);

/** Level in dB of the octave centred on hz. */
double bandLevelDb (const BandEnergies& bandEnergy, double hz);

/** Octave level at hz against the mean of the 125 Hz..2 kHz octaves, plus
    3 dB per octave above 2 kHz.
*/
double bandExcessDb (const BandEnergies& bandEnergy, double hz);

/** Centre of the band between loHz and hiHz that stands out most above its
    three neighbours on each side; the lowest wins a tie. prominence (may be
    null) receives that excess in dB, -1e9 when no band centre is in range.
*/
double findResonance (const BandEnergies& bandEnergy, double loHz, double hiHz, double* prominence = nullptr);

} // namespace orvane

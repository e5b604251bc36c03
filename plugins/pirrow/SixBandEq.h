#pragma once

#include "dsp/BiquadSection.h"

#include <array>
#include <limits>

namespace orvane
{

/** Coefficients of band k of the equaliser: 0 low shelf, 1 to 4 peaking
    bells, 5 high shelf (RBJ forms, bandwidth from q). Only the five
    coefficients of the result are meaningful; its states are zero.
*/
BiquadSection designBand (int k, double freqHz, double gainDb, double q, double sampleRate) noexcept;

/** One Butterworth high-pass section of the low cut (the cut runs two of
    them), designed at min (0.49 * sampleRate, max (minHz, hz)).
*/
BiquadSection designLowCut (double hz, double sampleRate, double minHz = 10.0) noexcept;

/** The low cut counts as off up to this frequency. */
constexpr double lowCutOffHz = 10.5;

/** Six-band equaliser: low cut, low shelf, four bells, high shelf and output
    gain in series. The parameter fields are plain copies the owner refreshes
    before each process call; coefficients are redesigned on every call while
    the filter states carry over.
*/
struct SixBandEq
{
    static constexpr int numBands = 6;

    static constexpr std::array<double, 3> nanInputs() noexcept
    {
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    }

    std::array<double, numBands> freqHz{39.6, 396.0, 639.0, 963.0, 3960.0, 9630.0};
    std::array<double, numBands> gainDb{};
    std::array<double, numBands> q{0.7, 1.0, 1.0, 1.0, 1.0, 0.7};
    double lowCutHz = 10.0;
    double outputDb = 0.0;
    double sampleRate = 48000.0;
    /** Per channel: 0 to 5 the bands, 6 and 7 the low cut. */
    std::array<std::array<BiquadSection, 8>, 2> sections{};

    /** The inputs of the current coefficients (NaN until the first design). */
    std::array<std::array<double, 3>, numBands> designedBands{nanInputs(), nanInputs(), nanInputs(), nanInputs(), nanInputs(), nanInputs()};
    double designedLowCutHz = std::numeric_limits<double>::quiet_NaN();
    double designedRate = std::numeric_limits<double>::quiet_NaN();

    /** Clears every filter state and keeps the coefficients. */
    void clear() noexcept;

    /** Filters up to two channels in place. A band at exactly 0 dB, and the
        low cut while off, is skipped and keeps its states.
    */
    void process (double* const* channels, int numChannels, int numSamples) noexcept;
};

} // namespace orvane

#pragma once

#include "dsp/BiquadSection.h"

#include <array>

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
    before each process call; a band's coefficients are redesigned when its
    settings or the rate changed, while the filter states carry over.
*/
struct SixBandEq
{
    static constexpr int numBands = 6;

    std::array<double, numBands> freqHz{39.6, 396.0, 639.0, 963.0, 3960.0, 9630.0};
    std::array<double, numBands> gainDb{};
    std::array<double, numBands> q{0.7, 1.0, 1.0, 1.0, 1.0, 0.7};
    double lowCutHz = 10.0;
    double outputDb = 0.0;
    double sampleRate = 48000.0;
    /** Per channel: 0 to 5 the bands, 6 and 7 the low cut. */
    std::array<std::array<BiquadSection, 8>, 2> sections{};

    /** The settings the sections were last designed from, per band (frequency,
        gain, Q, rate) and for the low cut (frequency, rate); valid once
        hasDesigns is set by the first process call.
    */
    std::array<std::array<double, 4>, numBands> designedBand{};
    std::array<double, 2> designedLowCut{};
    bool hasDesigns = false;

    /** Clears every filter state and keeps the coefficients. */
    void clear() noexcept;

    /** Filters up to two channels in place. A band at exactly 0 dB, and the
        low cut while off, is skipped and keeps its states.
    */
    void process (double* const* channels, int numChannels, int numSamples) noexcept;
};

} // namespace orvane

#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/Lr4Crossover.h"
#include "dsp/SettingsCache.h"

#include <array>

namespace orvane
{

/** Split-band de-esser. A band-pass side chain (Q 1.2) at freqHz drives a
    0.3 ms / 60 ms peak envelope shared by the channels; above the threshold
    the gain falls at 4:1, by at most rangeDb. SPLIT applies the gain to the
    upper half of a Linkwitz-Riley split at freqHz / 1.45, WIDE to the whole
    signal; listen outputs the side chain instead. Parameter fields are plain
    copies refreshed by the owner; coefficients are redesigned every call while
    the states carry over.
*/
struct SplitDeEsser
{
    /** The split sits this factor below the detection frequency. */
    static constexpr double splitRatio = 1.45;

    double freqHz = 6390.0;
    double thresholdDb = -30.0;
    double rangeDb = 10.0;
    bool wide = false;
    bool listen = false;
    double outputDb = 0.0;
    /** Largest reduction in dB during the last process call. */
    double maxReductionDb = 0.0;
    double sampleRate = 48000.0;
    std::array<BiquadSection, 2> detector{};
    std::array<Lr4Crossover, 2> split{};

    /** The inputs of the current designs. */
    SettingsCache<2> designInputs;
    double attackCoef = 0.0;
    double releaseCoef = 0.0;
    /** Side-chain peak envelope, linear. */
    double envelope = 0.0;

    /** Clears every filter state and the envelope. */
    void clear() noexcept;

    /** Processes up to two channels in place and sets maxReductionDb. */
    void process (double* const* channels, int numChannels, int numSamples) noexcept;
};

} // namespace orvane

#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/Lr4Crossover.h"
#include "dsp/SettingsCache.h"

#include <array>

namespace orvane
{

/** A de-esser: a band-pass detector at the sibilance frequency drives one
    fast peak envelope shared by both channels; the level above the threshold
    is reduced 4:1 up to a range, on the part above an LR4 split at
    frequencyHz / 1.45 (split), on the whole signal (wide), or the detector
    band itself is output (listen).

    The owner writes the settings before each block; process handles at most
    two channels in place and leaves reductionDb.
*/
struct DeEssModule
{
    // Settings
    double frequencyHz = 6390.0;
    double thresholdDb = -30.0; ///< threshold of the detector envelope, dBFS
    double rangeDb = 10.0;      ///< largest reduction
    bool wide = false;          ///< reduce the whole signal
    bool listen = false;        ///< output the detector band (tested before wide)
    double outputDb = 0.0;

    // Output: largest reduction of the last block
    double reductionDb = 0.0;

    // State
    double sampleRate = 48000.0;
    std::array<BiquadSection, 2> detectors;
    std::array<Lr4Crossover, 2> splits;

    /** The inputs of the current designs. */
    SettingsCache<2> designInputs;
    double attackCoef = 0.0;
    double releaseCoef = 0.0;
    double envelope = 0.0;

    /** Clears filter states and the envelope for a sample rate; settings are kept. */
    void prepare (double newSampleRate) noexcept;

    /** Processes up to two channels of sampleCount samples in place. */
    void process (double* const* channels, int channelCount, int sampleCount) noexcept;
};

} // namespace orvane

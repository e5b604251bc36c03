#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/DcBlocker.h"
#include "dsp/SettingsCache.h"
#include "dsp/TanhStage.h"

#include <array>

namespace orvane
{

/** A light-cell leveller: a feedback compressor whose linked cell watches the
    already-reduced signal through a high-shelf emphasis, with a release that
    slows the longer it works, followed by a biased tanh drive, a 10 Hz DC
    blocker, a dry/wet mix and make-up gain.

    The owner writes the settings before each block; process handles at most
    two channels in place and leaves gainReductionDb.
*/
struct OptoModule
{
    // Settings
    double peakReduction = 40.0; ///< detector drive, 0..100
    double gainDb = 0.0;         ///< make-up gain after the mix
    bool limit = false;          ///< limit mode (faster, harder cell) instead of compress
    double emphasis = 50.0;      ///< detector high-shelf amount, 0..100 (0 to 12 dB)
    double drive = 20.0;         ///< saturation drive, 0..100 (0 to 18 dB)
    double memory = 70.0;        ///< how far the release slows with use, 0..100
    double mix = 100.0;          ///< wet share, percent

    // Output
    double gainReductionDb = 0.0; ///< largest reduction of the last block, never negative

    // State
    double sampleRate = 48000.0;
    std::array<double, 2> cellInput{}; ///< previous gain-reduced input per channel
    double cellLevel = 0.0;
    double memoryLevel = 0.0;
    double sampleTime = 1.0 / 48000.0;
    double attackTime = 0.01;
    double minRelease = 0.06;
    double maxRelease = 2.5;
    double memoryShare = 0.7;
    std::array<TanhStage, 2> stages;
    std::array<DcBlocker, 2> dcBlockers;
    std::array<BiquadSection, 2> emphasisShelves;

    // Values derived from the settings, and the inputs they were derived from
    SettingsCache<2> shelfInputs;
    SettingsCache<3> gainInputs;
    struct
    {
        double detectorGain = 0.9, driveGain = 1.0, outputGain = 1.0;
    } derived;

    /** Clears the cell, memory, filters and stages for a sample rate; settings are kept. */
    void prepare (double newSampleRate) noexcept;

    /** Processes up to two channels of sampleCount samples in place. */
    void process (double* const* channels, int channelCount, int sampleCount) noexcept;
};

} // namespace orvane

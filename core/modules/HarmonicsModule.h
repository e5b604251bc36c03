#pragma once

#include "dsp/CrossoverNetwork.h"
#include "dsp/DcBlocker.h"
#include "dsp/SettingsCache.h"
#include "dsp/TanhStage.h"

#include <array>

namespace orvane
{

/** Adds harmonics per band: a phase-compensated four-band split, a biased
    tanh per band whose added part (DC-blocked) is mixed back into the clean
    band, per-band levels and an output gain.

    The owner writes the settings before each block; process handles at most
    two channels in place and leaves bandActivity.
*/
struct HarmonicsModule
{
    // Settings
    std::array<double, 3> crossoverHz{396.0, 639.0, 963.0};    ///< requested x1, x2, x3
    std::array<double, 4> driveAmount{30.0, 20.0, 20.0, 35.0}; ///< per band, 0..100
    std::array<double, 4> levelDb{0.0, 0.0, 0.0, 0.0};
    double character = 40.0; ///< asymmetry of the saturation, 0..100
    double outputDb = 0.0;

    // Output: harmonic activity of each band in the last block, 0 (-60 dBFS or less) to 20 (0 dBFS)
    std::array<double, 4> bandActivity{};

    // State
    double sampleRate = 48000.0;
    CrossoverNetwork crossovers;
    std::array<std::array<TanhStage, 4>, 2> stages;     ///< by channel, then band
    std::array<std::array<DcBlocker, 4>, 2> dcBlockers; ///< by channel, then band

    // Values derived from the settings, and the inputs they were derived from
    SettingsCache<4> crossoverInputs;
    SettingsCache<9> gainInputs;
    struct
    {
        std::array<double, 4> driveGain{}, share{}, levelGain{};
        double outputGain = 1.0;
    } derived;

    /** Back to the fresh settings and state. */
    void init() noexcept { *this = HarmonicsModule(); }

    /** Clears filter, stage and blocker states for a sample rate; settings are kept. */
    void reset (double newSampleRate) noexcept;

    /** Processes up to two channels of sampleCount samples in place. */
    void process (double* const* channels, int channelCount, int sampleCount) noexcept;
};

} // namespace orvane

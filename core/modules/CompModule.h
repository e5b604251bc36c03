#pragma once

#include "dsp/EnvelopeFollower.h"
#include "dsp/SettingsCache.h"
#include "dsp/TanhStage.h"

#include <array>

namespace orvane
{

/** A vocal-style compressor: a linked peak detector feeds fast, slow and level
    envelopes, from which come a downward gate, an energy lift of transients
    (fast above slow) and a 6 dB soft-knee compression whose threshold and
    ratio follow one amount; the summed gain is smoothed over 2 ms, make-up and
    output gain are applied and a tanh ceiling soft-limits the result.

    The owner writes the settings before each block; process handles at most
    two channels in place and leaves three block meters.
*/
struct CompModule
{
    // Settings
    double gateDb = -60.0;    ///< gate threshold, dBFS
    double energy = 30.0;     ///< energy lift amount, 0..100
    double amount = 50.0;     ///< compression amount, 0..100 (threshold 0 to -40 dB, ratio 2:1 to 6:1)
    double releaseMs = 120.0; ///< release of the level envelope
    double ceilingDb = -1.0;  ///< ceiling of the output soft limiter, dBFS
    double outputDb = 0.0;

    // Outputs: largest values of the last block in dB, never negative
    double compressionDb = 0.0;
    double gateReductionDb = 0.0;
    double liftDb = 0.0;

    // State
    double sampleRate = 48000.0;
    double smoothedGainDb = 0.0;
    EnvelopeFollower fastEnvelope;
    EnvelopeFollower slowEnvelope;
    EnvelopeFollower levelEnvelope;
    std::array<TanhStage, 2> ceilingStages; ///< never shaped: a plain anti-aliased tanh

    // Values derived from the settings, and the inputs they were derived from
    SettingsCache<2> coefficientInputs;
    SettingsCache<5> gainInputs;
    struct
    {
        double makeUp = 1.0, ceiling = 1.0, smoothing = 0.0;
        double openGate = 0.0, belowKnee = 0.0; ///< levels between which no gate or compression acts
    } derived;

    /** The soft-knee curve: the gain in dB (never positive) for a level
        overDb above the threshold, with slope factor 1 - 1 / ratio.
    */
    static double staticCurveDb (double overDb, double slopeFactor) noexcept;

    /** Clears envelopes, smoothed gain and ceiling stages for a sample rate; settings are kept. */
    void prepare (double newSampleRate) noexcept;

    /** Processes up to two channels of sampleCount samples in place. */
    void process (double* const* channels, int channelCount, int sampleCount) noexcept;
};

} // namespace orvane

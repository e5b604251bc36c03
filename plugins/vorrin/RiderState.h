#pragma once

#include "dsp/SettingsCache.h"

namespace orvane
{

/** An automatic fader: a 300 ms mean-square detector on the mono sum rides
    a gain towards the target level, limited to +-range; at or below the
    sensitivity the gain drifts back to 0 dB with a 4 s time constant. The
    output gain is applied on top.

    The owner writes the settings before each block; coefficients follow them
    from the next block on, detector and gain carry over between blocks.
*/
struct RiderState
{
    // Settings
    double targetDb = -18.0;
    double rangeDb = 6.0; ///< largest ride up or down
    double speed = 50.0;  ///< 0..100: ride time 2000 ms down to 60 ms
    double sensDb = -50.0;
    double outputDb = 0.0;

    // Ride gain (without the output gain) and the detected level after the last block
    double gainDb = 0.0;
    double levelDb = -100.0;

    // State
    double sampleRate = 48000.0;
    double detectorCoefficient = 0.0;
    double meanSquare = 0.0;

    /** Sets the rate and clears the detector and the ride gain; settings are kept. */
    void prepare (double newSampleRate) noexcept;

    /** Rides channelCount channels of sampleCount samples in place. */
    void process (double* const* channels, int channelCount, int sampleCount) noexcept;

    /** What process derives from the settings and the rate, kept until one of
        them changes.
    */
    struct Derived
    {
        SettingsCache<6> inputs;                                       ///< rate, speed, output, sensitivity, target, range
        double a = 0.0, d = 0.0, e = 0.0, o = 1.0;                     ///< detector, ride, release, output
        double quiet = 0.0, heard = 0.0, rideUp = 0.0, rideDown = 0.0; ///< mean-square edges
    };
    Derived derived;

private:
    void derive() noexcept;
};

} // namespace orvane

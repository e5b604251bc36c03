#pragma once

#include "dsp/BiquadSection.h"

#include <array>
#include <limits>

namespace orvane
{

/** The rack's equaliser: a 24 dB per octave low cut, then a low shelf, four
    peaking bands and a high shelf in series, and an output gain. A band at
    exactly 0 dB is skipped and its state stands still; a low cut at 10.5 Hz
    or below is off.

    The owner writes the settings before each block; process handles at most
    two channels in place.
*/
struct EqModule
{
    static constexpr int numBands = 6;

    static constexpr std::array<double, 3> nanInputs() noexcept
    {
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    }

    // Settings; band 1 is the low shelf, 2-5 peaking, 6 the high shelf
    std::array<double, numBands> bandHz{39.6, 396.0, 639.0, 963.0, 3960.0, 9630.0};
    std::array<double, numBands> bandGainDb{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    std::array<double, numBands> bandQ{0.7, 1.0, 1.0, 1.0, 1.0, 0.7}; ///< for the shelves, their slope
    double lowCutHz = 10.0;
    double outputDb = 0.0;

    // State
    double sampleRate = 48000.0;
    std::array<std::array<BiquadSection, 8>, 2> sections; ///< by channel: bands 1-6, then the two low-cut sections

    /** The inputs (Hz, dB, Q) of the current band coefficients, of the low cut's and the rate; NaN until the first design. */
    std::array<std::array<double, 3>, numBands> designedBands{nanInputs(), nanInputs(), nanInputs(), nanInputs(), nanInputs(), nanInputs()};
    double designedLowCutHz = std::numeric_limits<double>::quiet_NaN();
    double designedRate = std::numeric_limits<double>::quiet_NaN();

    /** Clears all section states for a sample rate; settings are kept. */
    void prepare (double newSampleRate) noexcept;

    /** Processes up to two channels of sampleCount samples in place. */
    void process (double* const* channels, int channelCount, int sampleCount) noexcept;
};

} // namespace orvane

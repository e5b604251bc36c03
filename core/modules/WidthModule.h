#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/SettingsCache.h"
#include "modules/DelayLine.h"

namespace orvane
{

/** A mid/side stereo widener: the side is enriched by a delayed, high-passed
    copy of the mid, high-passed at the mono frequency (everything below is
    mono) and scaled; the mid has its own gain; the right output can be
    delayed (Haas); the output correlation is measured and smoothed per block.

    Needs two channels: with fewer, process leaves audio and meter untouched.
*/
struct WidthModule
{
    // Settings
    double widthPct = 140.0; ///< side gain in percent, 100 leaves the side as it is
    double spread = 30.0;    ///< delayed-mid spread amount, 0..100
    double monoHz = 120.0;   ///< below this the output is mono
    double haasMs = 0.0;     ///< delay of the right output, at most 25 ms
    double centerDb = 0.0;   ///< mid gain
    double outputDb = 0.0;

    // Output: smoothed correlation of the output channels, -1..1
    double correlation = 1.0;

    // State
    double sampleRate = 48000.0;
    BiquadSection sideHighPass1;
    BiquadSection sideHighPass2;
    BiquadSection spreadHighPass;
    DelayLine spreadDelay;
    DelayLine haasDelay;

    // Values derived from the settings, and the inputs they were derived from
    SettingsCache<2> designInputs;
    SettingsCache<2> gainInputs;
    struct
    {
        double midGain = 1.0, outputGain = 1.0;
    } derived;

    /** Sizes the delay lines for the rate (allocates) and clears the filters;
        settings and correlation are kept.
    */
    void prepare (double newSampleRate);

    /** Processes channels 0 (left) and 1 (right) in place; nothing with fewer than two. */
    void process (double* const* channels, int channelCount, int sampleCount) noexcept;

    /** Frees the delay lines. */
    void release();
};

} // namespace orvane

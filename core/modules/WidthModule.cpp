/*
 * Splits each stereo sample into mid and side, adds a delayed, high-passed copy of the mid to the
 * side, and rebuilds left and right from the two. prepare has to run before process, because it
 * sizes both delay lines and stores the rate that delays and filter designs are worked out from.
 * Filters, delay lines and the correlation meter carry their state from one block to the next.
 */
#include "modules/WidthModule.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
// Whole samples of a delay in seconds, kept inside int range before truncating.
int delaySamples (double seconds, double sampleRate) noexcept
{
    const double samples = seconds * sampleRate;
    // The negated test also catches NaN, which would fail a plain samples <= 0.0 check.
    if (!(samples > 0.0))
        return 0;
    // The fraction is dropped: 0.0125 s at 44100 Hz is 551.25, which gives 551.
    return (int) std::min (samples, 1.0e9);
}
} // namespace

void WidthModule::prepare (double newSampleRate)
{
    // The rate is one of the design inputs, so a new one makes the next process call redesign the
    // filters.
    sampleRate = newSampleRate;
    sideHighPass1.clear();
    sideHighPass2.clear();
    spreadDelay.setMaxDelay (delaySamples (0.03, newSampleRate));
    haasDelay.setMaxDelay (delaySamples (0.025, newSampleRate));
    spreadHighPass.clear();
}

void WidthModule::release()
{
    spreadDelay.release();
    haasDelay.release();
}

void WidthModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    if (channelCount < 2)
        return;

    constexpr double butterworthQ = 0.7071067811865476;
    // Designs and gains are derived again only when one of their inputs changed.
    if (designInputs.changed ({monoHz, sampleRate}))
    {
        designHighPass (sideHighPass1, monoHz, butterworthQ, sampleRate);
        designHighPass (sideHighPass2, monoHz, butterworthQ, sampleRate);
        // The mid copy is cut at 300 Hz or higher: a monoHz of 120 gives 300, one of 400 gives
        // 400.
        designHighPass (spreadHighPass, std::max (300.0, monoHz), butterworthQ, sampleRate);
    }
    if (gainInputs.changed ({centerDb, outputDb}))
    {
        derived.midGain = std::pow (10.0, centerDb * 0.05);
        derived.outputGain = std::pow (10.0, outputDb * 0.05);
    }

    const double spreadShare = spread / 100.0 * 0.7;
    const double sideGain = widthPct / 100.0;
    const double midGain = derived.midGain;
    const double outputGain = derived.outputGain;
    const int spreadSamples = delaySamples (0.0125, sampleRate);
    const int haasSamples = delaySamples (haasMs * 0.001, sampleRate);

    double* left = channels[0];
    double* right = channels[1];
    double sumLR = 0.0, sumLL = 0.0, sumRR = 0.0;

    for (int n = 0; n < sampleCount; ++n)
    {
        const double mid = (left[n] + right[n]) * 0.5;
        double side = (left[n] - right[n]) * 0.5;

        const double delayedMid = spreadDelay.pushAndRead (mid, spreadSamples);
        // The side reaches left and right with opposite signs, so the added copy cancels in a mono
        // sum while the right output is undelayed.
        side += spreadHighPass.process (delayedMid) * spreadShare;
        side = sideHighPass2.process (sideHighPass1.process (side)) * sideGain;

        const double outL = (mid * midGain + side) * outputGain;
        // The line is fed even at zero delay, so it already holds recent output when haasMs is
        // raised.
        const double outR = haasDelay.pushAndRead ((mid * midGain - side) * outputGain, haasSamples);

        left[n] = outL;
        right[n] = outR;
        sumLR += outR * outL;
        sumLL += outL * outL;
        sumRR += outR * outR;
    }

    const double q = std::sqrt (sumRR * sumLL);
    // Silence in either channel counts as 1 here, which avoids dividing by zero and lets the meter
    // drift towards 1.
    const double r = q > 1.0e-12 ? sumLR / q : 1.0;

    // Absurdly hot blocks overflow the sums; a NaN here would stick, since
    // prepare keeps the meter, so such a block gives no reading.
    if (std::isfinite (r))
        correlation = 0.8 * correlation + 0.2 * r;
}

} // namespace orvane

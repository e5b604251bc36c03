/*
 * Measures sibilance with a band-pass per channel and turns the louder result into one gain for
 * both channels. That gain acts on the upper part of an LR4 split or on the whole signal, while
 * listen outputs the detector band unreduced. Filter states and the envelope persist between
 * blocks, and the filters are redesigned from the settings at the start of each.
 */
#include "modules/DeEssModule.h"

#include "dsp/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace orvane
{

void DeEssModule::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    for (auto& detector : detectors)
        detector.clear();
    for (auto& split : splits)
        split.clear();
    envelope = 0.0;
}

void DeEssModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    const int numChannels = std::clamp (channelCount, 0, 2);

    for (auto& detector : detectors)
        designBandPass (detector, frequencyHz, 1.2, sampleRate);
    // The split sits below the detector's centre so that the sibilant band falls in the reduced
    // part: 6390 Hz gives about 4407 Hz.
    for (auto& split : splits)
        lr4Coefficients (split, frequencyHz / 1.45, sampleRate);

    std::tie (attackCoef, releaseCoef) = attackReleaseCoefficients (0.3, 60.0, sampleRate);
    const double outputGain = std::pow (10.0, outputDb * 0.05);
    double largestReduction = 0.0;
    std::array<double, 2> band{};

    // Both channels are detected before either is written, because the gain needs the shared peak
    // and the output overwrites the input.
    for (int n = 0; n < sampleCount; ++n)
    {
        double peak = 0.0;
        for (int c = 0; c < numChannels; ++c)
        {
            band[(size_t) c] = detectors[(size_t) c].process (channels[c][n]);
            peak = std::max (peak, std::abs (band[(size_t) c]));
        }

        const double coef = peak > envelope ? attackCoef : releaseCoef;
        envelope = (envelope - peak) * coef + peak;

        const double over = 20.0 * std::log10 (std::max (1.0e-12, envelope)) - thresholdDb;
        // Removing 0.75 dB per dB over leaves a quarter, hence 4:1: 12 dB over is cut by 9 dB,
        // while 20 dB over asks for 15 and stops at a range of 10.
        const double reduction = std::min (over > 0.0 ? 0.75 * over : 0.0, rangeDb);
        // The meter follows the computed reduction even while listen leaves it unapplied.
        largestReduction = std::max (largestReduction, reduction);
        const double g = std::pow (10.0, -reduction * 0.05);

        for (int c = 0; c < numChannels; ++c)
        {
            const double x = channels[c][n];
            double y;
            if (listen)
            {
                y = band[(size_t) c];
            }
            else if (wide)
            {
                y = x * g;
            }
            else
            {
                double low, high;
                lr4Split (splits[(size_t) c], x, low, high);
                // With g at 1 this sum is the crossover's all-pass, so the split path shifts phase
                // even when nothing is reduced.
                y = high * g + low;
            }
            channels[c][n] = y * outputGain;
        }
    }

    reductionDb = largestReduction;
}

} // namespace orvane

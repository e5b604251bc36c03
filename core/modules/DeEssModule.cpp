/*
 * Turns down a band, or the whole signal, when a band-passed copy of the input rises above a
 * threshold. For each sample, process runs the detector filters, follows the louder channel's
 * magnitude with one envelope, turns the excess into a gain and applies it to both channels alike.
 * Filter states and the envelope carry over from block to block, so prepare belongs before a new
 * stream, not between its blocks.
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
    // The design cache is not reset here, so clear has to leave coefficients alone: at an
    // unchanged rate process would not design them again.
    for (auto& detector : detectors)
        detector.clear();
    for (auto& split : splits)
        split.clear();
    envelope = 0.0;
}

void DeEssModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    const int numChannels = std::clamp (channelCount, 0, 2);

    // Designs are redone only when one of their inputs changed.
    if (designInputs.changed ({frequencyHz, sampleRate}))
    {
        for (auto& detector : detectors)
            designBandPass (detector, frequencyHz, 1.2, sampleRate);
        for (auto& split : splits)
            lr4Coefficients (split, frequencyHz / 1.45, sampleRate);
    }

    std::tie (attackCoef, releaseCoef) = attackReleaseCoefficients (0.3, 60.0, sampleRate);
    const double outputGain = std::pow (10.0, outputDb * 0.05);
    double largestReduction = 0.0;
    std::array<double, 2> band{};

    // Below this envelope the level is surely under the threshold (by 1e-6 dB,
    // far beyond log10's rounding), so its log need not be taken.
    const double quietEnvelope = thresholdDb > -200.0 ? std::pow (10.0, (thresholdDb - 1.0e-6) * 0.05) : 0.0;

    // Filter states in locals: writes through the channel pointers would
    // otherwise reload them every sample.
    auto bandPasses = detectors;
    auto lr4 = splits;
    double env = envelope;
    const double attack = attackCoef, release = releaseCoef;

    for (int n = 0; n < sampleCount; ++n)
    {
        double peak = 0.0;
        for (int c = 0; c < numChannels; ++c)
        {
            band[(size_t) c] = bandPasses[(size_t) c].process (channels[c][n]);
            peak = std::max (peak, std::abs (band[(size_t) c]));
        }

        const double coef = peak > env ? attack : release;
        // coef is the part of the distance to the peak that remains: with 0.9, an envelope of 1
        // and a peak of 0 give 0.9.
        env = (env - peak) * coef + peak;

        const double over = env < quietEnvelope ? -1.0 : 20.0 * std::log10 (std::max (1.0e-12, env)) - thresholdDb;
        // Three quarters of the excess is removed: 8 dB over gives 6 dB of reduction, while 20 dB
        // over asks for 15 and a range of 10 holds it to 10.
        const double reduction = std::min (over > 0.0 ? 0.75 * over : 0.0, rangeDb);
        largestReduction = std::max (largestReduction, reduction);
        const double g = reduction == 0.0 ? 1.0 : std::pow (10.0, -reduction * 0.05);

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
                // The split runs only in this mode, so its states stand still while listen or wide
                // is on.
                lr4Split (lr4[(size_t) c], x, low, high);
                y = high * g + low;
            }
            channels[c][n] = y * outputGain;
        }
    }

    detectors = bandPasses;
    splits = lr4;
    envelope = env;
    reductionDb = largestReduction;
}

} // namespace orvane

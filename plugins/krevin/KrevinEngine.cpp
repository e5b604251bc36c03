/*
 * Splits each sample into four bands, follows the louder channel's peak in each band and turns its
 * level over the threshold into a gain that both channels share, then sums the bands again.
 * Settings become coefficients once per block, while filter memories and envelopes carry over from
 * one block to the next.
 */
#include "KrevinEngine.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

double KrevinEngine::rangeAmount (double overDb, double knee) noexcept
{
    const double halfKnee = 0.5 * knee;
    // The negated comparison also sends a NaN level to 0. Above the lower knee edge the curve
    // rises towards 1, and the added 4 keeps the divisor above zero for a knee of 0. With a knee
    // of 8 dB and a level 8 dB over, 1 - exp(-12 / 12) gives about 0.63 of the range.
    if (!(overDb > -halfKnee))
        return 0.0;

    return 1.0 - std::exp (-(overDb + halfKnee) / (knee + 4.0));
}

void KrevinEngine::clearState() noexcept
{
    crossovers.clear();
    for (auto& envelope : bandEnvelopes)
        envelope.value = 0.0;
}

void KrevinEngine::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);

    const double knee = std::max (0.0, kneeDb);
    std::array<double, 4> quietEdge, makeupGain;
    for (std::size_t k = 0; k < 4; ++k)
    {
        bandEnvelopes[k].setCoefficients (attackReleaseCoefficients (attackMs[k], releaseMs[k], sampleRate));
        makeupGain[k] = std::exp (makeupDb[k] * ln10Over20);
        // At or below W/2 under the threshold the range law gives exactly 0 dB,
        // so such an envelope needs no logarithm. Compared after the floor, as
        // the logarithm sees it.
        quietEdge[k] = std::exp ((thresholdDb[k] - 0.5 * knee) * ln10Over20);
    }

    std::array<double, 4> extreme{0.0, 0.0, 0.0, 0.0};
    const double outGain = std::exp (outputDb * ln10Over20);
    const int channelCount = std::clamp (numChannels, 0, 2);
    std::array<std::array<double, 4>, 2> bands{};

    for (int n = 0; n < numSamples && channelCount > 0; ++n)
    {
        std::array<double, 4> peak{0.0, 0.0, 0.0, 0.0};
        for (int c = 0; c < channelCount; ++c)
        {
            // Both channels are split before a gain is computed, because the gain depends on the
            // louder one; the band samples wait here for the second channel loop.
            auto& b = bands[(std::size_t) c];
            crossovers.split (c, channels[c][n], b);
            for (std::size_t k = 0; k < 4; ++k)
                peak[k] = std::max (peak[k], std::abs (b[k]));
        }

        std::array<double, 4> gain;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const double env = std::max (bandEnvelopes[k].step (peak[k]), levelFloor);
            if (env <= quietEdge[k])
            {
                gain[k] = makeupGain[k];
                continue;
            }

            const double dyn = rangeAmount (levelDb (env) - thresholdDb[k], knee) * rangeDb[k];
            // Magnitudes are compared so that upward and downward gains are metered alike, while
            // the stored value keeps its sign.
            if (std::abs (dyn) > std::abs (extreme[k]))
                extreme[k] = dyn;
            gain[k] = std::exp ((dyn + makeupDb[k]) * ln10Over20);
        }

        for (int c = 0; c < channelCount; ++c)
        {
            const auto& b = bands[(std::size_t) c];
            channels[c][n] = (gain[0] * b[0] + gain[1] * b[1] + gain[2] * b[2] + gain[3] * b[3]) * outGain;
        }
    }

    // The test for zero keeps an idle band from publishing negative zero.
    for (std::size_t k = 0; k < 4; ++k)
        bandMeterDb[k] = extreme[k] == 0.0 ? 0.0 : -extreme[k];

    // A non-finite input sample would stay in the filter memories and mute the
    // output for good; start the filters afresh instead.
    if (numSamples > 0)
        for (int c = 0; c < channelCount; ++c)
            if (!std::isfinite (channels[c][numSamples - 1]))
            {
                clearState();
                break;
            }
}

} // namespace orvane

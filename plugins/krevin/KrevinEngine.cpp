#include "KrevinEngine.h"

#include "dsp/Decibels.h"
#include "dsp/ExpLanes.h"
#include "dsp/StereoSplitter.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

double KrevinEngine::rangeAmount (double overDb, double knee) noexcept
{
    const double halfKnee = 0.5 * knee;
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
    // Designs and coefficients are derived again only when one of their inputs changed.
    if (crossoverInputs.changed ({crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate}))
        designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);
    const bool newTimes = envelopeInputs.changed ({attackMs[0], attackMs[1], attackMs[2], attackMs[3], releaseMs[0], releaseMs[1], releaseMs[2], releaseMs[3], sampleRate});

    const double knee = std::max (0.0, kneeDb);
    const double halfKnee = 0.5 * knee;
    std::array<double, 4> quietEdge, makeupGain;
    for (std::size_t k = 0; k < 4; ++k)
    {
        if (newTimes)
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

    // Filter and envelope states in locals: writes through the channel pointers
    // would otherwise reload them every sample.
    auto network = crossovers;
    StereoSplitter pairs (network);
    auto envelopes = bandEnvelopes;

    for (int n = 0; n < numSamples && channelCount > 0; ++n)
    {
        std::array<double, 4> peak{0.0, 0.0, 0.0, 0.0};
        if (channelCount == 2)
        {
            StereoSplitter::Pair split[4];
            pairs.split (StereoSplitter::Pair{channels[0][n], channels[1][n]}, split);
            for (std::size_t k = 0; k < 4; ++k)
            {
                bands[0][k] = split[k][0];
                bands[1][k] = split[k][1];
            }
        }
        else
        {
            network.split (0, channels[0][n], bands[0]);
        }

        for (int c = 0; c < channelCount; ++c)
            for (std::size_t k = 0; k < 4; ++k)
                peak[k] = std::max (peak[k], std::abs (bands[(std::size_t) c][k]));

        // The bands' exponentials go four at a time (quiet bands take 0 and keep their makeup).
        std::array<bool, 4> active;
        std::array<double, 4> over{}, rising{}, lowered, gain;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const double env = std::max (envelopes[k].step (peak[k]), levelFloor);
            active[k] = env > quietEdge[k];
            if (active[k])
                over[k] = levelDb (env) - thresholdDb[k];
            rising[k] = active[k] && over[k] > -halfKnee ? -(over[k] + halfKnee) / (knee + 4.0) : 0.0;
        }
        const int activeBands = active[0] + active[1] + active[2] + active[3];
        if (activeBands > 1)
            expFour (rising[0], rising[1], rising[2], rising[3], lowered.data());
        else
            for (std::size_t k = 0; k < 4; ++k)
                lowered[k] = active[k] ? expOne (rising[k]) : 1.0;

        std::array<double, 4> exponent{};
        for (std::size_t k = 0; k < 4; ++k)
        {
            if (!active[k])
                continue;
            const double dyn = (over[k] > -halfKnee ? 1.0 - lowered[k] : 0.0) * rangeDb[k];
            if (std::abs (dyn) > std::abs (extreme[k]))
                extreme[k] = dyn;
            exponent[k] = (dyn + makeupDb[k]) * ln10Over20;
        }
        if (activeBands > 1)
            expFour (exponent[0], exponent[1], exponent[2], exponent[3], gain.data());
        for (std::size_t k = 0; k < 4; ++k)
            gain[k] = !active[k] ? makeupGain[k] : activeBands > 1 ? gain[k]
                                                                   : expOne (exponent[k]);

        for (int c = 0; c < channelCount; ++c)
        {
            const auto& b = bands[(std::size_t) c];
            channels[c][n] = (gain[0] * b[0] + gain[1] * b[1] + gain[2] * b[2] + gain[3] * b[3]) * outGain;
        }
    }

    if (channelCount == 2)
        pairs.store (network);
    crossovers = network;
    bandEnvelopes = envelopes;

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

#include "NubrelEngine.h"

#include "dsp/Decibels.h"
#include "dsp/ExpLanes.h"
#include "dsp/StereoSplitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane
{

namespace
{
double softKneeGainDb (double over, double slope, double kneeDb) noexcept
{
    if (kneeDb > 0.0 && std::abs (over) <= kneeDb * 0.5)
    {
        const double t = over + kneeDb * 0.5;
        return -slope * t * t / (2.0 * kneeDb);
    }

    return over > 0.0 ? -slope * over : 0.0;
}
} // namespace

void NubrelEngine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);

    crossovers.clear();
    for (auto& band : floatPeaking)
        for (auto& section : band)
            section.clear();
    for (auto& band : floatDetectors)
        for (auto& section : band)
            section.clear();
    for (auto& envelope : bandEnvelopes)
        envelope.value = 0.0;
    for (auto& envelope : floatEnvelopes)
        envelope.value = 0.0;
    redesignCounter = 0;
}

void NubrelEngine::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    // Designs and coefficients are derived again only when one of their inputs changed.
    if (crossoverInputs.changed ({crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate}))
        designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);

    if (envelopeInputs.changed ({attackMs, releaseMs, sampleRate}))
    {
        const auto coefficients = attackReleaseCoefficients (attackMs, releaseMs, sampleRate);
        for (auto& envelope : bandEnvelopes)
            envelope.setCoefficients (coefficients);
        for (auto& envelope : floatEnvelopes)
            envelope.setCoefficients (coefficients);
    }

    if (detectorInputs.changed ({floatHz[0], floatQ[0], floatHz[1], floatQ[1], sampleRate}))
        for (std::size_t f = 0; f < 2; ++f)
            for (auto& section : floatDetectors[f])
                designBandPass (section, floatHz[f], floatQ[f], sampleRate);

    std::array<double, 4> bandMax{0.0, 0.0, 0.0, 0.0};
    std::array<double, 2> floatMax{0.0, 0.0};

    const int channelCount = std::clamp (numChannels, 0, 2);
    const double outputGain = std::exp (outputDb * ln10Over20);

    // Below the knee's lower edge (or at ratio 1) a band's gain is its makeup
    // alone; an envelope under that edge in linear terms needs no logarithm.
    // The envelope is compared after the -240 dB floor, as the logarithm sees it.
    std::array<double, 4> slope, quietEdge, makeupGain;
    for (std::size_t k = 0; k < 4; ++k)
    {
        slope[k] = 1.0 - 1.0 / std::max (1.0, ratio[k]);
        const double edgeDb = thresholdDb[k] - std::max (0.0, kneeDb) * 0.5;
        quietEdge[k] = slope[k] > 0.0 ? std::exp (edgeDb * ln10Over20) : std::numeric_limits<double>::infinity();
        makeupGain[k] = std::exp (makeupDb[k] * ln10Over20);
    }

    // Likewise a floating band is idle at or below its threshold and full 12 dB above.
    std::array<double, 2> floatIdle, floatFull;
    for (std::size_t f = 0; f < 2; ++f)
    {
        floatIdle[f] = std::exp (floatThresholdDb[f] * ln10Over20);
        floatFull[f] = std::exp ((floatThresholdDb[f] + 12.0) * ln10Over20);
    }

    std::array<double, 2> floatGain{floatGainDb[0].load (std::memory_order_relaxed),
                                    floatGainDb[1].load (std::memory_order_relaxed)};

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
        std::array<bool, 4> quiet;
        std::array<double, 4> exponent{}, bandGain;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const double env = std::max (envelopes[k].step (peak[k]), levelFloor);
            quiet[k] = env <= quietEdge[k];
            if (quiet[k])
                continue;
            const double gr = softKneeGainDb (levelDb (env) - thresholdDb[k], slope[k], kneeDb);
            bandMax[k] = std::max (bandMax[k], -gr);
            exponent[k] = (gr + makeupDb[k]) * ln10Over20;
        }
        const int activeBands = 4 - (quiet[0] + quiet[1] + quiet[2] + quiet[3]);
        if (activeBands > 1)
            expFour (exponent[0], exponent[1], exponent[2], exponent[3], bandGain.data());
        for (std::size_t k = 0; k < 4; ++k)
            bandGain[k] = quiet[k] ? makeupGain[k] : activeBands > 1 ? bandGain[k]
                                                                     : expOne (exponent[k]);

        for (std::size_t f = 0; f < 2; ++f)
        {
            double detected = 0.0;
            for (int c = 0; c < channelCount; ++c)
                detected = std::max (detected, std::abs (floatDetectors[f][(std::size_t) c].process (channels[c][n])));

            const double env = std::max (floatEnvelopes[f].step (detected), levelFloor);
            const double amount = env <= floatIdle[f]   ? 0.0
                                  : env >= floatFull[f] ? 1.0
                                                        : std::clamp ((levelDb (env) - floatThresholdDb[f]) / 12.0, 0.0, 1.0);
            floatGain[f] = amount * floatRangeDb[f];
            floatGainDb[f].store (floatGain[f], std::memory_order_relaxed);
            floatMax[f] = std::max (floatMax[f], std::abs (floatGain[f]));
        }

        if ((redesignCounter++ & 15u) == 0)
        {
            for (std::size_t f = 0; f < 2; ++f)
            {
                auto& first = floatPeaking[f][0];
                designPeaking (first, floatHz[f], floatQ[f], floatGain[f], sampleRate);
                auto& second = floatPeaking[f][1];
                second.b0 = first.b0;
                second.b1 = first.b1;
                second.b2 = first.b2;
                second.a1 = first.a1;
                second.a2 = first.a2;
            }
        }

        for (int c = 0; c < channelCount; ++c)
        {
            const auto& b = bands[(std::size_t) c];
            const double dry = b[0] + b[1] + b[2] + b[3];
            const double wet = bandGain[0] * b[0] + bandGain[1] * b[1] + bandGain[2] * b[2] + bandGain[3] * b[3];
            const double y = floatPeaking[1][(std::size_t) c].process (floatPeaking[0][(std::size_t) c].process (wet));
            channels[c][n] = ((y - dry) * mix + dry) * outputGain;
        }
    }

    if (channelCount == 2)
        pairs.store (network);
    crossovers = network;
    bandEnvelopes = envelopes;
    bandReductionDb = bandMax;
    floatActivityDb = floatMax;
}

} // namespace orvane

#include "KrevinEngine.h"

#include "dsp/ActiveBands.h"
#include "dsp/Decibels.h"
#include "dsp/StereoSplitter.h"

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

namespace
{
// Up to this many samples go through the split before their gains are worked out.
constexpr int runLength = 32;
} // namespace

std::array<double, 26> KrevinEngine::currentSettings() const noexcept
{
    return {crossoverHz[0], crossoverHz[1], crossoverHz[2], thresholdDb[0], thresholdDb[1], thresholdDb[2], thresholdDb[3], rangeDb[0], rangeDb[1], rangeDb[2], rangeDb[3], makeupDb[0], makeupDb[1], makeupDb[2], makeupDb[3], attackMs[0], attackMs[1], attackMs[2], attackMs[3], releaseMs[0], releaseMs[1], releaseMs[2], releaseMs[3], kneeDb, outputDb, sampleRate};
}

void KrevinEngine::derive() noexcept
{
    auto& k = derived;
    designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);

    k.knee = std::max (0.0, kneeDb);
    for (std::size_t b = 0; b < 4; ++b)
    {
        bandEnvelopes[b].setCoefficients (attackReleaseCoefficients (attackMs[b], releaseMs[b], sampleRate));
        k.makeupGain[b] = std::exp (makeupDb[b] * ln10Over20);
        // At or below W/2 under the threshold the range law gives exactly 0 dB,
        // so such an envelope needs no logarithm. Compared after the floor, as
        // the logarithm sees it.
        k.quietEdge[b] = std::exp ((thresholdDb[b] - 0.5 * k.knee) * ln10Over20);
    }
    k.outGain = std::exp (outputDb * ln10Over20);
}

void KrevinEngine::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    if (derived.inputs.changed (currentSettings()))
        derive();

    const auto& k = derived;
    std::array<double, 4> extreme{0.0, 0.0, 0.0, 0.0};
    const int channelCount = std::clamp (numChannels, 0, 2);

    if (channelCount > 0 && numSamples > 0)
    {
        const bool stereo = channelCount == 2;
        double* const left = channels[0];
        double* const right = stereo ? channels[1] : channels[0];

        // Filter and envelope states live in locals for the block: the audio
        // arrays cannot alias them, so nothing is reloaded per sample.
        StereoSplitter split (crossovers, stereo);
        std::array<EnvelopeFollower, 4> env = bandEnvelopes;

        StereoPair bands[runLength][4];
        double gains[runLength][4];

        for (int start = 0; start < numSamples; start += runLength)
        {
            const int length = std::min (numSamples - start, runLength);

            // The split: no calls, so the states stay in registers.
            for (int i = 0; i < length; ++i)
            {
                const int n = start + i;
                split.split (StereoPair::of (left[n], right[n]), bands[i]);
            }

            // Envelopes in sample order, the bands above their quiet edge listed.
            ActiveBands<runLength> active;
            for (int i = 0; i < length; ++i)
                active.add (i, bands[i], env, k.quietEdge, k.makeupGain, gains[i]);
            double* value = active.envelope;

            for (int j = 0; j < active.count; ++j)
            {
                const int slot = active.slots[j];
                value[slot] = levelDb (value[slot]) - thresholdDb[(std::size_t) (slot & 3)];
            }

            for (int j = 0; j < active.count; ++j)
            {
                const int slot = active.slots[j];
                value[slot] = rangeAmount (value[slot], k.knee) * rangeDb[(std::size_t) (slot & 3)];
            }

            for (int j = 0; j < active.count; ++j)
            {
                const int slot = active.slots[j];
                const auto b = (std::size_t) (slot & 3);
                const double dyn = value[slot];
                if (std::abs (dyn) > std::abs (extreme[b]))
                    extreme[b] = dyn;
                gains[slot >> 2][b] = std::exp ((dyn + makeupDb[b]) * ln10Over20);
            }

            for (int i = 0; i < length; ++i)
            {
                const int n = start + i;
                const auto* b = bands[i];
                const StereoPair sum = gains[i][0] * b[0] + gains[i][1] * b[1] + gains[i][2] * b[2] + gains[i][3] * b[3];
                const StereoPair out = sum * k.outGain;
                out.storeLeft (left + n);
                if (stereo)
                    out.storeRight (right + n);
            }
        }

        split.store (crossovers);
        for (std::size_t b = 0; b < 4; ++b)
            bandEnvelopes[b].value = env[b].value;
    }

    for (std::size_t b = 0; b < 4; ++b)
        bandMeterDb[b] = extreme[b] == 0.0 ? 0.0 : -extreme[b];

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

#include "NubrelEngine.h"

#include "dsp/ActiveBands.h"
#include "dsp/Decibels.h"
#include "dsp/StereoSplitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane
{

namespace
{
// Inside the knee a parabola joins the flat part to the slope without a step. With slope 2/3 and a
// 6 dB knee, over = 0 gives t = 3 and -0.5 dB, while over = 3 gives -2 dB, the same as the
// straight line. A knee of 0 or less skips the parabola and its division by kneeDb.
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
    peakingDesignGainDb.fill (std::numeric_limits<double>::quiet_NaN());
}

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// Up to this many samples go through each stage before the next one; the
// peaking redesign rhythm ends every run.
constexpr int runLength = 16;
} // namespace

std::array<double, 29> NubrelEngine::currentSettings() const noexcept
{
    return {crossoverHz[0], crossoverHz[1], crossoverHz[2], thresholdDb[0], thresholdDb[1], thresholdDb[2], thresholdDb[3], ratio[0], ratio[1], ratio[2], ratio[3], makeupDb[0], makeupDb[1], makeupDb[2], makeupDb[3], attackMs, releaseMs, kneeDb, mix, outputDb, floatHz[0], floatHz[1], floatQ[0], floatQ[1], floatThresholdDb[0], floatThresholdDb[1], floatRangeDb[0], floatRangeDb[1], sampleRate};
}

void NubrelEngine::derive() noexcept
{
    auto& k = derived;
    designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);

    const auto coefficients = attackReleaseCoefficients (attackMs, releaseMs, sampleRate);
    for (auto& envelope : bandEnvelopes)
        envelope.setCoefficients (coefficients);
    for (auto& envelope : floatEnvelopes)
        envelope.setCoefficients (coefficients);

    for (std::size_t f = 0; f < 2; ++f)
        for (auto& section : floatDetectors[f])
            designBandPass (section, floatHz[f], floatQ[f], sampleRate);

    k.outputGain = std::exp (outputDb * ln10Over20);

    // Below the knee's lower edge (or at ratio 1) a band's gain is its makeup
    // alone; an envelope under that edge in linear terms needs no logarithm.
    // The envelope is compared after the -240 dB floor, as the logarithm sees it.
    for (std::size_t b = 0; b < 4; ++b)
    {
        k.slope[b] = 1.0 - 1.0 / std::max (1.0, ratio[b]);
        const double edgeDb = thresholdDb[b] - std::max (0.0, kneeDb) * 0.5;
        k.quietEdge[b] = k.slope[b] > 0.0 ? std::exp (edgeDb * ln10Over20) : std::numeric_limits<double>::infinity();
        k.makeupGain[b] = std::exp (makeupDb[b] * ln10Over20);
    }

    // Likewise a floating band is idle at or below its threshold and full 12 dB above.
    for (std::size_t f = 0; f < 2; ++f)
    {
        k.floatIdle[f] = std::exp (floatThresholdDb[f] * ln10Over20);
        k.floatFull[f] = std::exp ((floatThresholdDb[f] + 12.0) * ln10Over20);

        // The trigonometry of designPeaking, which only the gain changes between redesigns.
        const double w = twoPi * limitFilterHz (floatHz[f], sampleRate) / sampleRate;
        k.peakingCos[f] = std::cos (w);
        k.peakingSin[f] = std::sin (w);
    }

    peakingDesignGainDb.fill (std::numeric_limits<double>::quiet_NaN());
}

void NubrelEngine::designPeakingAt (std::size_t f, double gainDb) noexcept
{
    // A redesign for the gain of the last one gives the same coefficients.
    if (gainDb == peakingDesignGainDb[f])
        return;

    // designPeaking's arithmetic, in its order.
    const double c = derived.peakingCos[f], s = derived.peakingSin[f];
    const double A = std::pow (10.0, gainDb / 40.0);
    const double alpha = s / (2.0 * floatQ[f]);
    const double d = 1.0 + alpha / A;

    for (auto& section : floatPeaking[f])
    {
        section.b0 = (1.0 + alpha * A) / d;
        section.b1 = -2.0 * c / d;
        section.b2 = (1.0 - alpha * A) / d;
        section.a1 = section.b1;
        section.a2 = (1.0 - alpha / A) / d;
    }
    peakingDesignGainDb[f] = gainDb;
}

void NubrelEngine::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    if (derived.inputs.changed (currentSettings()))
        derive();

    const auto& k = derived;
    std::array<double, 4> bandMax{0.0, 0.0, 0.0, 0.0};
    std::array<double, 2> floatMax{0.0, 0.0};

    const int channelCount = std::clamp (numChannels, 0, 2);
    if (channelCount == 0 || numSamples <= 0)
    {
        bandReductionDb = bandMax;
        floatActivityDb = floatMax;
        return;
    }

    const bool stereo = channelCount == 2;
    const std::size_t r = stereo ? 1 : 0;
    double* const left = channels[0];
    double* const right = stereo ? channels[1] : channels[0];

    // Filter and envelope states live in locals for the block: the audio
    // arrays cannot alias them, so nothing is reloaded per sample.
    StereoSplitter split (crossovers, stereo);
    StereoSection detectorA = StereoSection::of (floatDetectors[0][0], floatDetectors[0][r]);
    StereoSection detectorB = StereoSection::of (floatDetectors[1][0], floatDetectors[1][r]);
    auto peakingAState = StereoSection::State::of (floatPeaking[0][0], floatPeaking[0][r]);
    auto peakingBState = StereoSection::State::of (floatPeaking[1][0], floatPeaking[1][r]);

    std::array<EnvelopeFollower, 4> bandEnv = bandEnvelopes;
    std::array<EnvelopeFollower, 2> floatEnv = floatEnvelopes;
    std::array<double, 2> floatGain{};
    uint32_t counter = redesignCounter;

    StereoPair bands[runLength][4];
    StereoPair detected[runLength][2];
    double gains[runLength][4];

    for (int start = 0; start < numSamples;)
    {
        const int length = std::min (numSamples - start, runLength - (int) (counter & 15u));

        // The split and the detector sections: no calls, so the states stay in registers.
        for (int i = 0; i < length; ++i)
        {
            const int n = start + i;
            const StereoPair x = StereoPair::of (left[n], right[n]);
            split.split (x, bands[i]);
            detected[i][0] = detectorA.process (x);
            detected[i][1] = detectorB.process (x);
        }

        // Envelopes in sample order; the bands above their quiet edge and the
        // floating bands between idle and full are listed and their logarithms
        // and gains worked out stage by stage, so that the calls of a stage do
        // not wait on one another.
        ActiveBands<runLength> active;
        double* value = active.envelope;
        int floating[runLength * 2];
        int floatingCount = 0;
        double floatValue[runLength * 2];
        for (int i = 0; i < length; ++i)
        {
            active.add (i, bands[i], bandEnv, k.quietEdge, k.makeupGain, gains[i]);

            for (std::size_t f = 0; f < 2; ++f)
            {
                const int slot = i * 2 + (int) f;
                const double env = std::max (floatEnv[f].step (detected[i][f].linkedPeak()), levelFloor);
                if (env <= k.floatIdle[f])
                    floatValue[slot] = 0.0;
                else if (env >= k.floatFull[f])
                    floatValue[slot] = 1.0;
                else
                {
                    floatValue[slot] = env;
                    floating[floatingCount++] = slot;
                }
            }
        }

        for (int j = 0; j < active.count; ++j)
        {
            const int slot = active.slots[j];
            const auto b = (std::size_t) (slot & 3);
            const double gr = softKneeGainDb (levelDb (value[slot]) - thresholdDb[b], k.slope[b], kneeDb);
            bandMax[b] = std::max (bandMax[b], -gr);
            value[slot] = (gr + makeupDb[b]) * ln10Over20;
        }

        for (int j = 0; j < active.count; ++j)
        {
            const int slot = active.slots[j];
            gains[slot >> 2][slot & 3] = std::exp (value[slot]);
        }

        for (int j = 0; j < floatingCount; ++j)
        {
            const int slot = floating[j];
            const auto f = (std::size_t) (slot & 1);
            floatValue[slot] = std::clamp ((levelDb (floatValue[slot]) - floatThresholdDb[f]) / 12.0, 0.0, 1.0);
        }

        for (int i = 0; i < length; ++i)
            for (std::size_t f = 0; f < 2; ++f)
            {
                floatGain[f] = floatValue[i * 2 + (int) f] * floatRangeDb[f];
                floatMax[f] = std::max (floatMax[f], std::abs (floatGain[f]));

                // Only a run's first sample can fall on the 16-sample rhythm.
                if (i == 0 && (counter & 15u) == 0)
                    designPeakingAt (f, floatGain[f]);
            }

        counter += (uint32_t) length;

        // Band gains, the floating bands (as the redesign above left them) and the mix.
        const auto peakingA = StereoSection::Coefficients::of (floatPeaking[0][0], floatPeaking[0][0]);
        const auto peakingB = StereoSection::Coefficients::of (floatPeaking[1][0], floatPeaking[1][0]);
        for (int i = 0; i < length; ++i)
        {
            const int n = start + i;
            const auto* b = bands[i];
            const StereoPair dry = b[0] + b[1] + b[2] + b[3];
            const StereoPair wet = gains[i][0] * b[0] + gains[i][1] * b[1] + gains[i][2] * b[2] + gains[i][3] * b[3];
            const StereoPair y = StereoSection::run (peakingB, peakingBState, StereoSection::run (peakingA, peakingAState, wet));
            const StereoPair out = ((y - dry) * mix + dry) * k.outputGain;
            out.storeLeft (left + n);
            if (stereo)
                out.storeRight (right + n);
        }

        start += length;
    }

    const bool mono = !stereo;
    split.store (crossovers);
    detectorA.storeStates (floatDetectors[0][0], floatDetectors[0][1], mono);
    detectorB.storeStates (floatDetectors[1][0], floatDetectors[1][1], mono);
    peakingAState.store (floatPeaking[0][0], floatPeaking[0][1], mono);
    peakingBState.store (floatPeaking[1][0], floatPeaking[1][1], mono);

    for (std::size_t b = 0; b < 4; ++b)
        bandEnvelopes[b].value = bandEnv[b].value;
    for (std::size_t f = 0; f < 2; ++f)
    {
        floatEnvelopes[f].value = floatEnv[f].value;
        floatGainDb[f].store (floatGain[f], std::memory_order_relaxed);
    }
    redesignCounter = counter;

    bandReductionDb = bandMax;
    floatActivityDb = floatMax;
}

} // namespace orvane

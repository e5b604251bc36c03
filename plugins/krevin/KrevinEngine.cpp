#include "KrevinEngine.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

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

namespace
{
/** One section's coefficients in both lanes. */
struct PairSection
{
    __m128d b0, b1, b2, a1, a2;

    explicit PairSection (const BiquadSection& s) noexcept
        : b0 (_mm_set1_pd (s.b0))
        , b1 (_mm_set1_pd (s.b1))
        , b2 (_mm_set1_pd (s.b2))
        , a1 (_mm_set1_pd (s.a1))
        , a2 (_mm_set1_pd (s.a2))
    {
    }
};

/** Both channels' states of one section: lane 0 the left, lane 1 the right.
    With one channel both lanes run the left one and only lane 0 goes back.
*/
struct PairState
{
    __m128d z1, z2;

    PairState (const BiquadSection& left, const BiquadSection& right) noexcept
        : z1 (_mm_set_pd (right.z1, left.z1))
        , z2 (_mm_set_pd (right.z2, left.z2))
    {
    }

    void storeTo (BiquadSection& left, BiquadSection& right, bool stereo) const noexcept
    {
        _mm_storel_pd (&left.z1, z1);
        _mm_storel_pd (&left.z2, z2);
        if (stereo)
        {
            _mm_storeh_pd (&right.z1, z1);
            _mm_storeh_pd (&right.z2, z2);
        }
    }
};

/** BiquadSection::process in both lanes: the same operations in the same order. */
inline __m128d run (const PairSection& c, PairState& s, __m128d x) noexcept
{
    const __m128d y = _mm_add_pd (_mm_mul_pd (c.b0, x), s.z1);
    s.z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c.b1, x), _mm_mul_pd (c.a1, y)), s.z2);
    s.z2 = _mm_sub_pd (_mm_mul_pd (c.b2, x), _mm_mul_pd (c.a2, y));
    return y;
}

/** The larger magnitude of the two lanes, as max (max (0, |left|), |right|). */
inline double linkedPeak (__m128d v) noexcept
{
    alignas (16) double lanes[2];
    _mm_store_pd (lanes, v);
    return std::max (std::max (0.0, std::abs (lanes[0])), std::abs (lanes[1]));
}

/** One crossover of both channels, as pairs. */
struct PairCrossover
{
    PairSection lp, hp;
    PairState lp1, lp2, hp1, hp2;

    PairCrossover (const Lr4Crossover& left, const Lr4Crossover& right) noexcept
        : lp (left.lowPass1)
        , hp (left.highPass1)
        , lp1 (left.lowPass1, right.lowPass1)
        , lp2 (left.lowPass2, right.lowPass2)
        , hp1 (left.highPass1, right.highPass1)
        , hp2 (left.highPass2, right.highPass2)
    {
    }

    void split (__m128d x, __m128d& low, __m128d& high) noexcept
    {
        low = run (lp, lp2, run (lp, lp1, x));
        high = run (hp, hp2, run (hp, hp1, x));
    }

    void storeTo (Lr4Crossover& left, Lr4Crossover& right, bool stereo) const noexcept
    {
        lp1.storeTo (left.lowPass1, right.lowPass1, stereo);
        lp2.storeTo (left.lowPass2, right.lowPass2, stereo);
        hp1.storeTo (left.highPass1, right.highPass1, stereo);
        hp2.storeTo (left.highPass2, right.highPass2, stereo);
    }
};

// Up to this many samples go through the split before their gains are worked out.
constexpr int runLength = 32;
} // namespace

std::array<double, 25> KrevinEngine::currentSettings() const noexcept
{
    return {crossoverHz[0], crossoverHz[1], crossoverHz[2], thresholdDb[0], thresholdDb[1], thresholdDb[2], thresholdDb[3], rangeDb[0], rangeDb[1], rangeDb[2], rangeDb[3], makeupDb[0], makeupDb[1], makeupDb[2], makeupDb[3], attackMs[0], attackMs[1], attackMs[2], attackMs[3], releaseMs[0], releaseMs[1], releaseMs[2], releaseMs[3], kneeDb, outputDb};
}

void KrevinEngine::derive() noexcept
{
    auto& k = derived;
    k.settings = currentSettings();
    k.sampleRate = sampleRate;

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
    if (!(derived.sampleRate == sampleRate && derived.settings == currentSettings()))
        derive();

    const auto& k = derived;
    std::array<double, 4> extreme{0.0, 0.0, 0.0, 0.0};
    const int channelCount = std::clamp (numChannels, 0, 2);

    if (channelCount > 0 && numSamples > 0)
    {
        const bool stereo = channelCount == 2;
        const std::size_t r = stereo ? 1 : 0;
        double* const left = channels[0];
        double* const right = stereo ? channels[1] : channels[0];

        // Filter and envelope states live in locals for the block: the audio
        // arrays cannot alias them, so nothing is reloaded per sample.
        auto& net = crossovers;
        PairCrossover mid (net.midSplit[0], net.midSplit[r]);
        PairCrossover low (net.lowSplit[0], net.lowSplit[r]);
        PairCrossover high (net.highSplit[0], net.highSplit[r]);
        const PairSection lowAllPass (net.lowBranchAllPass[0]), highAllPass (net.highBranchAllPass[0]);
        PairState lowAllPassState (net.lowBranchAllPass[0], net.lowBranchAllPass[r]);
        PairState highAllPassState (net.highBranchAllPass[0], net.highBranchAllPass[r]);
        std::array<EnvelopeFollower, 4> env = bandEnvelopes;
        const __m128d outPair = _mm_set1_pd (k.outGain);

        __m128d bands[runLength][4];
        double gains[runLength][4];

        for (int start = 0; start < numSamples; start += runLength)
        {
            const int length = std::min (numSamples - start, runLength);

            // The split: no calls, so the states stay in registers.
            for (int i = 0; i < length; ++i)
            {
                const int n = start + i;
                const __m128d x = _mm_set_pd (right[n], left[n]);
                __m128d lowHalf, highHalf;
                mid.split (x, lowHalf, highHalf);
                low.split (run (lowAllPass, lowAllPassState, lowHalf), bands[i][0], bands[i][1]);
                high.split (run (highAllPass, highAllPassState, highHalf), bands[i][2], bands[i][3]);
            }

            // Envelopes in sample order; the bands above their quiet edge
            // are listed and their gains worked out stage by stage below, so
            // that the calls of a stage do not wait on one another.
            int active[runLength * 4];
            int activeCount = 0;
            double value[runLength * 4];
            for (int i = 0; i < length; ++i)
                for (std::size_t b = 0; b < 4; ++b)
                {
                    const int slot = i * 4 + (int) b;
                    const double e = std::max (env[b].step (linkedPeak (bands[i][b])), levelFloor);
                    if (e <= k.quietEdge[b])
                    {
                        gains[i][b] = k.makeupGain[b];
                        continue;
                    }
                    value[slot] = e;
                    active[activeCount++] = slot;
                }

            for (int j = 0; j < activeCount; ++j)
            {
                const int slot = active[j];
                value[slot] = levelDb (value[slot]) - thresholdDb[(std::size_t) (slot & 3)];
            }

            for (int j = 0; j < activeCount; ++j)
            {
                const int slot = active[j];
                value[slot] = rangeAmount (value[slot], k.knee) * rangeDb[(std::size_t) (slot & 3)];
            }

            for (int j = 0; j < activeCount; ++j)
            {
                const int slot = active[j];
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
                const __m128d sum = _mm_add_pd (_mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_set1_pd (gains[i][0]), b[0]),
                                                                        _mm_mul_pd (_mm_set1_pd (gains[i][1]), b[1])),
                                                            _mm_mul_pd (_mm_set1_pd (gains[i][2]), b[2])),
                                                _mm_mul_pd (_mm_set1_pd (gains[i][3]), b[3]));
                const __m128d out = _mm_mul_pd (sum, outPair);
                _mm_storel_pd (left + n, out);
                if (stereo)
                    _mm_storeh_pd (right + n, out);
            }
        }

        mid.storeTo (net.midSplit[0], net.midSplit[1], stereo);
        low.storeTo (net.lowSplit[0], net.lowSplit[1], stereo);
        high.storeTo (net.highSplit[0], net.highSplit[1], stereo);
        lowAllPassState.storeTo (net.lowBranchAllPass[0], net.lowBranchAllPass[1], stereo);
        highAllPassState.storeTo (net.highBranchAllPass[0], net.highBranchAllPass[1], stereo);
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

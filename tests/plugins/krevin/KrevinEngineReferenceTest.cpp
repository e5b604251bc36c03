/*
 * Runs KrevinEngine::process beside a plain recomputation and requires equal output and state. Two
 * engines receive the same settings and the same random audio; one runs its own process, while
 * plainProcess works on the fields of the other. After each block the samples, filter coefficients
 * and memories, envelopes and meters are compared. State carries over between blocks, so a
 * deviation cannot hide behind a fresh start.
 */
#include "KrevinEngine.h"

#include "dsp/Decibels.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
/** The engine written the plain way on another engine's fields: everything
    designed every block, one sample and one channel at a time.
*/
void plainProcess (KrevinEngine& e, double* const* channels, int numChannels, int numSamples)
{
    const double fs = e.sampleRate;
    designCrossovers (e.crossovers, e.crossoverHz[0], e.crossoverHz[1], e.crossoverHz[2], fs);

    const double knee = std::max (0.0, e.kneeDb);
    std::array<double, 4> quietEdge, makeupGain;
    for (size_t k = 0; k < 4; ++k)
    {
        e.bandEnvelopes[k].setCoefficients (attackReleaseCoefficients (e.attackMs[k], e.releaseMs[k], fs));
        makeupGain[k] = std::exp (e.makeupDb[k] * ln10Over20);
        // The linear level at which the range law begins, half a knee under the threshold:
        // threshold -20 and knee 8 give -24 dB, or about 0.063.
        quietEdge[k] = std::exp ((e.thresholdDb[k] - 0.5 * knee) * ln10Over20);
    }

    std::array<double, 4> extreme{};
    const double outGain = std::exp (e.outputDb * ln10Over20);
    // Channels beyond the second are ignored. With none, the coefficients and meters are still
    // updated but no sample is touched.
    const int channelCount = std::clamp (numChannels, 0, 2);

    for (int n = 0; n < numSamples && channelCount > 0; ++n)
    {
        std::array<std::array<double, 4>, 2> bands{};
        std::array<double, 4> peak{};
        for (int c = 0; c < channelCount; ++c)
        {
            e.crossovers.split (c, channels[c][n], bands[(size_t) c]);
            // The louder channel sets the level for both, so left and right get the same gain in
            // each band.
            for (size_t k = 0; k < 4; ++k)
                peak[k] = std::max (peak[k], std::abs (bands[(size_t) c][k]));
        }

        std::array<double, 4> gain;
        for (size_t k = 0; k < 4; ++k)
        {
            // The envelope must step on every sample, quiet ones included, or its release would
            // stall. The floor keeps the logarithm below finite on silence.
            const double env = std::max (e.bandEnvelopes[k].step (peak[k]), levelFloor);
            if (env <= quietEdge[k])
            {
                gain[k] = makeupGain[k];
                continue;
            }
            // At -20 dB with threshold -28, knee 8 and range -6, the amount is 1 - 1/e = 0.632 and
            // dyn is -3.79 dB.
            const double dyn = KrevinEngine::rangeAmount (levelDb (env) - e.thresholdDb[k], knee) * e.rangeDb[k];
            if (std::abs (dyn) > std::abs (extreme[k]))
                extreme[k] = dyn;
            gain[k] = std::exp ((dyn + e.makeupDb[k]) * ln10Over20);
        }

        for (int c = 0; c < channelCount; ++c)
        {
            const auto& b = bands[(size_t) c];
            // The order of the additions matters: floating-point sums round differently when
            // regrouped, and the comparison allows no tolerance.
            channels[c][n] = (gain[0] * b[0] + gain[1] * b[1] + gain[2] * b[2] + gain[3] * b[3]) * outGain;
        }
    }

    // The sign is flipped, so a cut of 3.79 dB shows as +3.79. Makeup is not included, and a band
    // that stayed idle reads 0.
    for (size_t k = 0; k < 4; ++k)
        e.bandMeterDb[k] = extreme[k] == 0.0 ? 0.0 : -extreme[k];

    // The last sample is enough, since a NaN stays in the recursive filters once it gets in. The
    // block's own output is left as it is; only later blocks start from cleared state.
    if (numSamples > 0)
        for (int c = 0; c < channelCount; ++c)
            if (!std::isfinite (channels[c][numSamples - 1]))
            {
                e.clearState();
                break;
            }
}

// A NaN never equals itself, so after the block that ends on one, these checks pass only if both
// engines cleared their filters.
void expectSameSection (const BiquadSection& a, const BiquadSection& b)
{
    EXPECT_EQ (a.z1, b.z1);
    EXPECT_EQ (a.z2, b.z2);
    EXPECT_EQ (a.b0, b.b0);
    EXPECT_EQ (a.b1, b.b1);
    EXPECT_EQ (a.b2, b.b2);
    EXPECT_EQ (a.a1, b.a1);
    EXPECT_EQ (a.a2, b.a2);
}

void expectSameState (const KrevinEngine& a, const KrevinEngine& b)
{
    for (size_t c = 0; c < 2; ++c)
    {
        // Pointers to members walk the four sections of each of the three splits. Channel 1 is
        // compared in one-channel runs too, where its state must match as well.
        for (const auto split : {&CrossoverNetwork::midSplit, &CrossoverNetwork::lowSplit, &CrossoverNetwork::highSplit})
            for (const auto section : {&Lr4Crossover::lowPass1, &Lr4Crossover::lowPass2, &Lr4Crossover::highPass1, &Lr4Crossover::highPass2})
                expectSameSection ((a.crossovers.*split)[c].*section, (b.crossovers.*split)[c].*section);
        expectSameSection (a.crossovers.lowBranchAllPass[c], b.crossovers.lowBranchAllPass[c]);
        expectSameSection (a.crossovers.highBranchAllPass[c], b.crossovers.highBranchAllPass[c]);
    }
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (a.bandEnvelopes[k].value, b.bandEnvelopes[k].value);
        EXPECT_EQ (a.bandEnvelopes[k].attack, b.bandEnvelopes[k].attack);
        EXPECT_EQ (a.bandEnvelopes[k].release, b.bandEnvelopes[k].release);
        EXPECT_EQ (a.bandMeterDb[k], b.bandMeterDb[k]);
    }
}
} // namespace

// Loud and quiet stretches, settings that change between blocks of every
// length, one and two channels, a rate change with cleared states and a
// block ending on a NaN: every output sample and every state holds the same
// bits as the plain form.
TEST (KrevinEngineReference, SameBitsAsThePlainFormWhateverChangesBetweenBlocks)
{
    // Counted only around the engine's own calls, which must not allocate.
    test::AllocationCounter allocations;
    allocations.pause();

    for (const int channelCount : {2, 1})
    {
        SCOPED_TRACE (channelCount);
        // Seeded anew for each channel count, so both runs draw the same settings, lengths and
        // audio.
        std::mt19937 rng (23);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        const auto between = [&] (double lo, double hi)
        { return lo + (hi - lo) * unit (rng); };

        KrevinEngine fast, plain;
        std::vector<double> a[2], b[2];
        for (int block = 0; block < 160; ++block)
        {
            // Settings change at blocks 10, 20, 30, 50 and so on; blocks 0, 40, 80 and 120 keep
            // what was there, so the first ten run on defaults.
            if (block % 10 == 0 && block % 40 != 0)
                for (size_t k = 0; k < 4; ++k)
                {
                    // Drawn once, before the loop over the engines, so both get the same values.
                    // Range, attack and makeup are sometimes exactly 0 to reach those special
                    // cases.
                    const double settings[] = {between (-60, 0), unit (rng) < 0.2 ? 0.0 : between (-24, 24), unit (rng) < 0.1 ? 0.0 : between (0.1, 200), between (10, 2000), unit (rng) < 0.3 ? 0.0 : between (-12, 12)};
                    const double crossover = k < 3 ? between (40, 16000) : 0.0;
                    const double knee = between (0, 24), output = between (-18, 18);
                    for (auto* e : {&fast, &plain})
                    {
                        e->thresholdDb[k] = settings[0];
                        e->rangeDb[k] = settings[1];
                        e->attackMs[k] = settings[2];
                        e->releaseMs[k] = settings[3];
                        e->makeupDb[k] = settings[4];
                        if (k < 3)
                            e->crossoverHz[k] = crossover;
                        // Knee and output belong to the whole engine and are overwritten for each
                        // k, so the values drawn for the last band stand.
                        e->kneeDb = knee;
                        e->outputDb = output;
                    }
                }
            // Block 100 also draws new settings, so rate and settings change together here.
            if (block == 100)
                for (auto* e : {&fast, &plain})
                {
                    e->sampleRate = 44100.0;
                    e->clearState();
                }

            const int n = 1 + (int) (unit (rng) * 600.0);
            const double level = std::pow (10.0, between (-80, 0) / 20.0);
            for (int c = 0; c < 2; ++c)
            {
                a[c].resize ((size_t) n);
                for (auto& x : a[c])
                    x = level * (unit (rng) * 2.0 - 1.0);
                // Placed on the last sample, where the end-of-block check looks, so block 71 must
                // start from cleared state.
                if (block == 70)
                    a[c].back() = std::numeric_limits<double>::quiet_NaN();
                b[c] = a[c];
            }

            double* pa[2] = {a[0].data(), a[1].data()};
            double* pb[2] = {b[0].data(), b[1].data()};
            allocations.resume();
            fast.process (pa, channelCount, n);
            allocations.pause();
            plainProcess (plain, pb, channelCount, n);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const double x = a[c][(size_t) i], y = b[c][(size_t) i];
                    ASSERT_TRUE (x == y || (std::isnan (x) && std::isnan (y))) << "block " << block << " channel " << c << " sample " << i;
                }
            expectSameState (fast, plain);
            // The state checks only record failures; this stops at the first bad block instead of
            // repeating them for the rest.
            ASSERT_FALSE (HasFailure()) << "block " << block;
        }
    }

    EXPECT_EQ (allocations.count(), 0);
}

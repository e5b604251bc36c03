/*
 * Holds NubrelEngine::process to a slow, direct version of the same algorithm, bit for bit.
 * plainProcess works on the fields of a second NubrelEngine, so the two can be compared field by
 * field after every block. The test feeds the pair identical settings and noise and lets their
 * state run on from block to block, apart from one change of sample rate, so an error in carried
 * state can surface later. Since the comparison is exact, the form and order of the arithmetic in
 * plainProcess count as much as its mathematical result.
 */
#include "NubrelEngine.h"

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
// Gain change in dB, zero or negative, for a level that lies over dB above the threshold. With
// slope 0.75 and knee 8, over = 0 gives t = 4 and -0.75 x 16 / 16 = -0.75 dB. At over = 4 the
// curve gives -3 dB, the same as the straight line, and at -4 it gives 0, so the pieces join
// without a step.
double softKnee (double over, double slope, double kneeDb)
{
    if (kneeDb > 0.0 && std::abs (over) <= kneeDb * 0.5)
    {
        const double t = over + kneeDb * 0.5;
        return -slope * t * t / (2.0 * kneeDb);
    }
    return over > 0.0 ? -slope * over : 0.0;
}

/** The engine written the plain way on another engine's fields: everything
    designed every block, one sample and one channel at a time, the peaking
    sections through designPeaking every 16 samples.
*/
void plainProcess (NubrelEngine& e, double* const* channels, int numChannels, int numSamples)
{
    const double fs = e.sampleRate;
    designCrossovers (e.crossovers, e.crossoverHz[0], e.crossoverHz[1], e.crossoverHz[2], fs);
    const auto coefficients = attackReleaseCoefficients (e.attackMs, e.releaseMs, fs);
    for (auto& envelope : e.bandEnvelopes)
        envelope.setCoefficients (coefficients);
    for (auto& envelope : e.floatEnvelopes)
        envelope.setCoefficients (coefficients);
    for (size_t f = 0; f < 2; ++f)
        for (auto& section : e.floatDetectors[f])
            designBandPass (section, e.floatHz[f], e.floatQ[f], fs);

    std::array<double, 4> bandMax{};
    std::array<double, 2> floatMax{};
    const int channelCount = std::clamp (numChannels, 0, 2);
    const double outputGain = std::exp (e.outputDb * ln10Over20);

    // Under the knee (or at ratio 1) the gain is the makeup alone; an idle or
    // full floating band needs no level either.
    std::array<double, 4> slope, quietEdge, makeupGain;
    for (size_t k = 0; k < 4; ++k)
    {
        // A ratio of 4 gives 0.75 dB of cut per dB over; a ratio of 1 or less gives 0.
        slope[k] = 1.0 - 1.0 / std::max (1.0, e.ratio[k]);
        const double edgeDb = e.thresholdDb[k] - std::max (0.0, e.kneeDb) * 0.5;
        // With no slope the edge is infinite, so each finite envelope takes the makeup-only path
        // below.
        quietEdge[k] = slope[k] > 0.0 ? std::exp (edgeDb * ln10Over20) : std::numeric_limits<double>::infinity();
        makeupGain[k] = std::exp (e.makeupDb[k] * ln10Over20);
    }
    std::array<double, 2> floatIdle, floatFull;
    for (size_t f = 0; f < 2; ++f)
    {
        floatIdle[f] = std::exp (e.floatThresholdDb[f] * ln10Over20);
        floatFull[f] = std::exp ((e.floatThresholdDb[f] + 12.0) * ln10Over20);
    }

    for (int n = 0; n < numSamples && channelCount > 0; ++n)
    {
        std::array<std::array<double, 4>, 2> bands{};
        std::array<double, 4> peak{};
        for (int c = 0; c < channelCount; ++c)
        {
            e.crossovers.split (c, channels[c][n], bands[(size_t) c]);
            // One peak per band is taken over both channels, so left and right get the same gain
            // and the stereo balance holds.
            for (size_t k = 0; k < 4; ++k)
                peak[k] = std::max (peak[k], std::abs (bands[(size_t) c][k]));
        }

        std::array<double, 4> gain;
        for (size_t k = 0; k < 4; ++k)
        {
            // The envelope steps before the quiet test, so it keeps following the signal when the
            // gain computation is skipped. The floor limits only this local copy, keeping the
            // logarithm finite, not the stored value.
            const double env = std::max (e.bandEnvelopes[k].step (peak[k]), levelFloor);
            if (env <= quietEdge[k])
            {
                gain[k] = makeupGain[k];
                continue;
            }
            const double gr = softKnee (levelDb (env) - e.thresholdDb[k], slope[k], e.kneeDb);
            bandMax[k] = std::max (bandMax[k], -gr);
            gain[k] = std::exp ((gr + e.makeupDb[k]) * ln10Over20);
        }

        std::array<double, 2> floatGain;
        for (size_t f = 0; f < 2; ++f)
        {
            // The detectors listen to the untouched input, which is still in channels because the
            // output is written last.
            double detected = 0.0;
            for (int c = 0; c < channelCount; ++c)
                detected = std::max (detected, std::abs (e.floatDetectors[f][(size_t) c].process (channels[c][n])));
            const double env = std::max (e.floatEnvelopes[f].step (detected), levelFloor);
            // A floating band opens over 12 dB: a threshold of -30 with a level of -24 gives 6 /
            // 12 = 0.5, so a range of -6 dB acts as -3 dB.
            const double amount = env <= floatIdle[f]   ? 0.0
                                  : env >= floatFull[f] ? 1.0
                                                        : std::clamp ((levelDb (env) - e.floatThresholdDb[f]) / 12.0, 0.0, 1.0);
            floatGain[f] = amount * e.floatRangeDb[f];
            e.floatGainDb[f].store (floatGain[f]);
            floatMax[f] = std::max (floatMax[f], std::abs (floatGain[f]));
        }

        // The counter runs on across blocks: after a first block of 10 samples from 0, the next
        // design falls on sample index 6 of the second. It uses this sample's gain before the
        // sample is filtered, and a new floatHz or floatQ reaches the peaking sections only at
        // such a point.
        if ((e.redesignCounter++ & 15u) == 0)
            for (size_t f = 0; f < 2; ++f)
                for (auto& section : e.floatPeaking[f])
                    designPeaking (section, e.floatHz[f], e.floatQ[f], floatGain[f], fs);

        for (int c = 0; c < channelCount; ++c)
        {
            const auto& b = bands[(size_t) c];
            // Dry is the sum of the bands, not the input, so both sides of the mix have passed the
            // same crossover filters.
            const double dry = b[0] + b[1] + b[2] + b[3];
            const double wet = gain[0] * b[0] + gain[1] * b[1] + gain[2] * b[2] + gain[3] * b[3];
            const double y = e.floatPeaking[1][(size_t) c].process (e.floatPeaking[0][(size_t) c].process (wet));
            // With mix at 0 the bracket is dry exactly. Rewriting it as a weighted sum could round
            // differently and break the bit comparison.
            channels[c][n] = ((y - dry) * e.mix + dry) * outputGain;
        }
    }

    // The maxima start at 0 in each call, so a call without samples or channels reports 0.
    e.bandReductionDb = bandMax;
    e.floatActivityDb = floatMax;
}

void expectSameSections (const BiquadSection& a, const BiquadSection& b, const char* what)
{
    EXPECT_EQ (a.z1, b.z1) << what;
    EXPECT_EQ (a.z2, b.z2) << what;
    EXPECT_EQ (a.b0, b.b0) << what;
    EXPECT_EQ (a.b1, b.b1) << what;
    EXPECT_EQ (a.b2, b.b2) << what;
    EXPECT_EQ (a.a1, b.a1) << what;
    EXPECT_EQ (a.a2, b.a2) << what;
}

void expectSameState (const NubrelEngine& a, const NubrelEngine& b)
{
    // Both channels are compared even in the mono run, where channel 1 must end up alike in both
    // engines too.
    for (size_t c = 0; c < 2; ++c)
    {
        for (const auto split : {&CrossoverNetwork::midSplit, &CrossoverNetwork::lowSplit, &CrossoverNetwork::highSplit})
        {
            const auto& x = (a.crossovers.*split)[c];
            const auto& y = (b.crossovers.*split)[c];
            expectSameSections (x.lowPass1, y.lowPass1, "low-pass 1");
            expectSameSections (x.lowPass2, y.lowPass2, "low-pass 2");
            expectSameSections (x.highPass1, y.highPass1, "high-pass 1");
            expectSameSections (x.highPass2, y.highPass2, "high-pass 2");
        }
        expectSameSections (a.crossovers.lowBranchAllPass[c], b.crossovers.lowBranchAllPass[c], "low all-pass");
        expectSameSections (a.crossovers.highBranchAllPass[c], b.crossovers.highBranchAllPass[c], "high all-pass");
        for (size_t f = 0; f < 2; ++f)
        {
            expectSameSections (a.floatDetectors[f][c], b.floatDetectors[f][c], "detector");
            expectSameSections (a.floatPeaking[f][c], b.floatPeaking[f][c], "peaking");
        }
    }
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (a.bandEnvelopes[k].value, b.bandEnvelopes[k].value);
        EXPECT_EQ (a.bandReductionDb[k], b.bandReductionDb[k]);
    }
    for (size_t f = 0; f < 2; ++f)
    {
        EXPECT_EQ (a.floatEnvelopes[f].value, b.floatEnvelopes[f].value);
        EXPECT_EQ (a.floatActivityDb[f], b.floatActivityDb[f]);
        EXPECT_EQ (a.floatGainDb[f].load(), b.floatGainDb[f].load());
    }
    EXPECT_EQ (a.redesignCounter, b.redesignCounter);
}
} // namespace

// Loud and quiet stretches, settings that change between blocks of every
// length, one and two channels, a re-prepare at another rate: every output
// sample and every state holds the same bits as the plain form.
TEST (NubrelEngineReference, SameBitsAsThePlainFormWhateverChangesBetweenBlocks)
{
    // Counted only around the engine's own calls, which must not allocate.
    test::AllocationCounter allocations;
    allocations.pause();

    for (const int channelCount : {2, 1})
    {
        SCOPED_TRACE (channelCount);
        // Seeded anew per channel count, and audio is drawn for two channels in either case, so
        // mono and stereo meet the same settings and block lengths.
        std::mt19937 rng (17);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        const auto between = [&] (double lo, double hi)
        { return lo + (hi - lo) * unit (rng); };

        NubrelEngine fast, plain;
        for (auto* e : {&fast, &plain})
            e->prepare (48000.0);

        std::vector<double> a[2], b[2];
        for (int block = 0; block < 160; ++block)
        {
            if (block % 10 == 0)
            {
                const bool defaults = block % 40 == 0;
                NubrelEngine s;
                if (!defaults)
                {
                    // The ranges overlap, so the three frequencies can come out of order, as in
                    // 1500, 300 and 200 Hz.
                    s.crossoverHz = {between (40, 2000), between (80, 5000), between (150, 16000)};
                    for (size_t k = 0; k < 4; ++k)
                    {
                        s.thresholdDb[k] = between (-60, 0);
                        // About a fifth of the draws force ratio 1 to reach the infinite edge;
                        // zero attack, knee and float range are forced in a similar way.
                        s.ratio[k] = unit (rng) < 0.2 ? 1.0 : between (1, 20);
                        s.makeupDb[k] = unit (rng) < 0.3 ? 0.0 : between (-12, 12);
                    }
                    s.attackMs = unit (rng) < 0.1 ? 0.0 : between (0.1, 200);
                    s.releaseMs = between (10, 2000);
                    s.kneeDb = unit (rng) < 0.2 ? 0.0 : between (0, 24);
                    s.mix = between (0, 1);
                    s.outputDb = between (-18, 18);
                    for (size_t f = 0; f < 2; ++f)
                    {
                        s.floatHz[f] = between (1000, 20000);
                        s.floatQ[f] = between (0.3, 8);
                        s.floatThresholdDb[f] = between (-60, 0);
                        s.floatRangeDb[f] = unit (rng) < 0.2 ? 0.0 : between (-18, 18);
                    }
                }
                // Copied field by field, so filter states and envelopes live on through the change
                // of settings.
                for (auto* e : {&fast, &plain})
                {
                    e->crossoverHz = s.crossoverHz;
                    e->thresholdDb = s.thresholdDb;
                    e->ratio = s.ratio;
                    e->makeupDb = s.makeupDb;
                    e->attackMs = s.attackMs;
                    e->releaseMs = s.releaseMs;
                    e->kneeDb = s.kneeDb;
                    e->mix = s.mix;
                    e->outputDb = s.outputDb;
                    e->floatHz = s.floatHz;
                    e->floatQ = s.floatQ;
                    e->floatThresholdDb = s.floatThresholdDb;
                    e->floatRangeDb = s.floatRangeDb;
                }
            }
            if (block == 100)
                for (auto* e : {&fast, &plain})
                    e->prepare (96000.0);

            // From 1 to 600 samples, so the redesign points fall at varying places within a block.
            const int n = 1 + (int) (unit (rng) * 600.0);
            // Stretches from -80 to 0 dB peak, so bands cross their knees.
            const double level = std::pow (10.0, between (-80, 0) / 20.0);
            for (int c = 0; c < 2; ++c)
            {
                a[c].resize ((size_t) n);
                for (auto& x : a[c])
                    x = level * (unit (rng) * 2.0 - 1.0);
                b[c] = a[c];
            }

            // Taken after resize, which may move the storage.
            double* pa[2] = {a[0].data(), a[1].data()};
            double* pb[2] = {b[0].data(), b[1].data()};
            allocations.resume();
            fast.process (pa, channelCount, n);
            allocations.pause();
            plainProcess (plain, pb, channelCount, n);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a[c][(size_t) i], b[c][(size_t) i]) << "block " << block << " channel " << c << " sample " << i;
            expectSameState (fast, plain);
            // State carries over, so after one mismatch the later blocks would mostly repeat it.
            ASSERT_FALSE (HasFailure()) << "block " << block;
        }
    }

    EXPECT_EQ (allocations.count(), 0);
}

#include "KrevinEngine.h"
#include "StereoSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
constexpr double fs = 48000.0;

using Stereo = test::StereoSignal;

Stereo noise (size_t length, unsigned seed, double amplitude = 0.5)
{
    // Right mostly follows left, as in a real mix.
    return test::uniformNoise (length, seed, amplitude, 0.7, 0.3);
}

double fromDb (double db) { return std::pow (10.0, db / 20.0); }

/** An engine as the processor leaves it after prepare at 48 kHz with the
    plug-in's defaults.
*/
KrevinEngine preparedEngine()
{
    KrevinEngine e;
    e.attackMs = {25.0, 15.0, 8.0, 4.0};
    e.releaseMs = {250.0, 160.0, 110.0, 70.0};
    e.sampleRate = fs;
    e.clearState();
    return e;
}
} // namespace

// Band 1 alone driven by a constant level: DC passes the low branch whole, so
// after settling the band's envelope is exactly the input level and the gain
// applied is the range law's.
TEST (KrevinEngine, SteadyLevelGetsTheRangeLawsGain)
{
    struct Case
    {
        double thresholdDb, rangeDb, kneeDb;
        double gainDb; // applied to band 1 with the level at -20 dBFS
    };
    const Case cases[] = {
        {-20.0, -6.0, 8.0, -1.70081},  // at the threshold: 6 (1 - e^(-1/3))
        {-28.0, -6.0, 8.0, -3.79272},  // 8 dB above: 6 (1 - e^-1)
        {-40.0, -6.0, 8.0, -5.18799},  // 20 dB above: 6 (1 - e^-2)
        {-16.0, -6.0, 8.0, 0.0},       // 4 dB below (W/2): untouched
        {-20.0, 6.0, 8.0, 1.70081},    // a positive range boosts alike
        {-40.0, 12.0, 8.0, 10.37598},  // 12 (1 - e^-2)
        {-20.0, -6.0, 0.0, 0.0},       // knee 0: nothing at the threshold
        {-24.0, -6.0, 0.0, -3.79272},  // knee 0, 4 dB above: 6 (1 - e^(-4/4))
        {-20.0, -6.0, 24.0, -2.09137}, // W + 4 = 28: 6 (1 - e^(-12/28))
        // The first decibels past the law's lower corner, knee 8 and knee 0.
        {-15.5, -6.0, 8.0, 0.0},
        {-16.5, -6.0, 8.0, -6.0 * (1.0 - std::exp (-0.5 / 12.0))},
        {-17.0, -6.0, 8.0, -6.0 * (1.0 - std::exp (-1.0 / 12.0))},
        {-19.5, -6.0, 0.0, 0.0},
        {-20.5, -6.0, 0.0, -6.0 * (1.0 - std::exp (-0.5 / 4.0))},
        {-21.0, 6.0, 0.0, 6.0 * (1.0 - std::exp (-1.0 / 4.0))},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "threshold " << c.thresholdDb << " range " << c.rangeDb << " knee " << c.kneeDb);
        auto engine = preparedEngine();
        engine.thresholdDb[0] = c.thresholdDb;
        engine.rangeDb[0] = c.rangeDb;
        engine.kneeDb = c.kneeDb;
        engine.attackMs[0] = 0.0; // follow the peak at once
        engine.releaseMs[0] = 10.0;

        Stereo s (96000);
        std::fill (s.left.begin(), s.left.end(), 0.1);
        std::fill (s.right.begin(), s.right.end(), 0.1);
        s.processInBlocks (engine, 512);

        EXPECT_NEAR (std::abs (s.left.back()), 0.1 * fromDb (c.gainDb), 1.0e-6);
        EXPECT_NEAR (std::abs (s.right.back()), 0.1 * fromDb (c.gainDb), 1.0e-6);
        EXPECT_NEAR (engine.bandMeterDb[0], -c.gainDb, 1.0e-4);
        for (size_t k = 1; k < 4; ++k)
            EXPECT_EQ (engine.bandMeterDb[k], 0.0) << k;
    }
}

TEST (KrevinEngine, RangeLawStartsAtHalfTheKneeBelowAndNeverReachesTheWholeRange)
{
    EXPECT_EQ (KrevinEngine::rangeAmount (-4.0, 8.0), 0.0);
    EXPECT_EQ (KrevinEngine::rangeAmount (-30.0, 8.0), 0.0);
    EXPECT_GT (KrevinEngine::rangeAmount (-4.0 + 1.0e-9, 8.0), 0.0);
    EXPECT_LT (KrevinEngine::rangeAmount (40.0, 8.0), 1.0);
    EXPECT_EQ (KrevinEngine::rangeAmount (0.0, 0.0), 0.0);
    EXPECT_GT (KrevinEngine::rangeAmount (1.0e-9, 0.0), 0.0);
}

TEST (KrevinEngine, NeutralSettingsPassTheBandSumTimesTheOutputGain)
{
    auto engine = preparedEngine();
    engine.rangeDb = {0.0, 0.0, 0.0, 0.0};
    engine.thresholdDb = {-60.0, -60.0, -60.0, -60.0};
    engine.outputDb = 6.0;
    engine.crossoverHz = {150.0, 1200.0, 6000.0};

    const auto input = noise (20000, 7, 0.9);
    auto out = input;
    out.processInBlocks (engine, 300);

    // The same network run by hand.
    CrossoverNetwork reference;
    designCrossovers (reference, 150.0, 1200.0, 6000.0, fs);
    std::array<double, 4> bands;
    for (size_t n = 0; n < input.left.size(); ++n)
    {
        reference.split (0, input.left[n], bands);
        const double left = bands[0] + bands[1] + bands[2] + bands[3];
        reference.split (1, input.right[n], bands);
        const double right = bands[0] + bands[1] + bands[2] + bands[3];
        ASSERT_NEAR (out.left[n], left * fromDb (6.0), 1.0e-12) << n;
        ASSERT_NEAR (out.right[n], right * fromDb (6.0), 1.0e-12) << n;
    }

    for (auto meter : engine.bandMeterDb)
        EXPECT_EQ (meter, 0.0);
}

TEST (KrevinEngine, MeterSignFollowsTheRangeAndHoldsTheBlocksLargestGain)
{
    for (double range : {-9.0, 9.0})
    {
        SCOPED_TRACE (range);
        auto engine = preparedEngine();
        engine.rangeDb = {range, range, range, range};
        engine.thresholdDb = {-40.0, -40.0, -40.0, -40.0};

        // A loud burst, then near silence with a fast release: the envelope
        // falls back under the threshold before the block ends.
        for (auto& r : engine.releaseMs)
            r = 10.0;
        Stereo s (48000);
        auto burst = noise (4800, 3, 0.9);
        std::copy (burst.left.begin(), burst.left.end(), s.left.begin());
        std::copy (burst.right.begin(), burst.right.end(), s.right.begin());
        s.process (engine, 0, 48000);

        for (size_t k = 0; k < 4; ++k)
        {
            // The burst drives every band well past -40 dBFS.
            EXPECT_GT (std::abs (engine.bandMeterDb[k]), 3.0) << k;
            EXPECT_LT (std::abs (engine.bandMeterDb[k]), 9.0) << k;
            EXPECT_EQ (engine.bandMeterDb[k] > 0.0, range < 0.0) << k;
        }

        // The next block, silent, reports nothing; so does an empty call.
        s.process (engine, 24000, 24000);
        for (auto meter : engine.bandMeterDb)
            EXPECT_EQ (meter, 0.0);
        engine.bandMeterDb = {1.0, 1.0, 1.0, 1.0};
        s.process (engine, 0, 0);
        for (auto meter : engine.bandMeterDb)
            EXPECT_EQ (meter, 0.0);
    }
}

TEST (KrevinEngine, EachBandKeepsItsOwnAttack)
{
    const auto input = noise (24000, 11, 0.6);

    const auto meters = [&] (double attack2)
    {
        auto engine = preparedEngine();
        engine.attackMs[1] = attack2;
        auto s = input;
        std::vector<std::array<double, 4>> perBlock;
        for (int start = 0; start < 24000; start += 480)
        {
            s.process (engine, start, 480);
            perBlock.push_back (engine.bandMeterDb);
        }
        return perBlock;
    };

    const auto fast = meters (0.1), slow = meters (200.0);
    bool band2Differs = false;
    for (size_t b = 0; b < fast.size(); ++b)
    {
        for (size_t k : {0u, 2u, 3u})
            ASSERT_EQ (fast[b][k], slow[b][k]) << "block " << b << " band " << k + 1;
        band2Differs = band2Differs || std::abs (fast[b][1] - slow[b][1]) > 0.5;
    }
    EXPECT_TRUE (band2Differs);
}

TEST (KrevinEngine, BlockSizeAndClearedStateDoNotChangeTheOutput)
{
    const auto input = noise (30000, 5, 0.7);

    auto engine = preparedEngine();
    auto whole = input;
    whole.process (engine, 0, 30000);

    // Cleared, the engine reproduces its first output, whatever the blocks.
    engine.clearState();
    auto split = input;
    split.processInBlocks (engine, 37);

    for (size_t n = 0; n < input.left.size(); ++n)
    {
        ASSERT_EQ (whole.left[n], split.left[n]) << n;
        ASSERT_EQ (whole.right[n], split.right[n]) << n;
    }
}

TEST (KrevinEngine, OneChannelCallUsesOnlyChannelZero)
{
    const auto input = noise (12000, 9, 0.8);

    auto stereoEngine = preparedEngine();
    auto stereo = input;
    stereo.right = stereo.left;
    stereo.process (stereoEngine, 0, 12000);

    auto monoEngine = preparedEngine();
    auto mono = input;
    const auto untouched = mono.right;
    double* channels[]{mono.left.data(), mono.right.data()};
    monoEngine.process (channels, 1, 12000);

    // Identical channels detect alike, so channel 0 matches the stereo run.
    EXPECT_EQ (mono.right, untouched);
    EXPECT_EQ (mono.left, stereo.left);
    const auto& idle = monoEngine.crossovers;
    for (const auto* section : {&idle.lowBranchAllPass[1], &idle.highBranchAllPass[1]})
    {
        EXPECT_EQ (section->z1, 0.0);
        EXPECT_EQ (section->z2, 0.0);
    }
}

TEST (KrevinEngine, RecoversFromANonFiniteInputSample)
{
    for (double bad : {std::nan (""), HUGE_VAL})
    {
        SCOPED_TRACE (bad);
        auto engine = preparedEngine();
        auto s = noise (9600, 13, 0.5);
        s.left[100] = bad;
        s.process (engine, 0, 4800);
        s.process (engine, 4800, 4800);

        for (size_t n = 4800; n < s.left.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (s.left[n])) << n;
            ASSERT_TRUE (std::isfinite (s.right[n])) << n;
        }
        EXPECT_GT (std::abs (s.left.back()) + std::abs (s.left[9000]), 0.0);
    }
}

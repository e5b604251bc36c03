#include "SplitDeEsser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = 3.14159265358979323846;

std::vector<double> noise (int n, double gain, unsigned seed = 7)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> d (-gain, gain);
    std::vector<double> v ((size_t) n);
    for (auto& x : v)
        x = d (rng);
    return v;
}

std::vector<double> sine (double hz, int n, double amplitude)
{
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amplitude * std::sin (2.0 * pi * hz * i / fs);
    return v;
}

void run (SplitDeEsser& d, std::vector<double>& left, std::vector<double>* right = nullptr, int blockSize = 256)
{
    for (int start = 0; start < (int) left.size(); start += blockSize)
    {
        const int len = std::min (blockSize, (int) left.size() - start);
        double* ch[2] = {left.data() + start, right != nullptr ? right->data() + start : nullptr};
        d.process (ch, right != nullptr ? 2 : 1, len);
    }
}

/** One silent sample with the envelope set aboveDb over the threshold. */
double reductionWithEnvelope (double aboveDb, double rangeDb, bool wide = false, int numChannels = 1)
{
    SplitDeEsser d;
    d.rangeDb = rangeDb;
    d.wide = wide;
    d.envelope = std::pow (10.0, (d.thresholdDb + aboveDb) / 20.0);
    double x[2] = {0.0, 0.0};
    double* ch[2] = {&x[0], &x[1]};
    d.process (ch, numChannels, 1);
    return d.maxReductionDb;
}

double rmsDb (const std::vector<double>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += v[i] * v[i];
    return 10.0 * std::log10 (sum / (double) (v.size() - from));
}
} // namespace

TEST (SplitDeEsser, FourToOneAboveTheThresholdCappedByTheRange)
{
    // One silent sample decays the envelope by 1/2880 neper: 0.003 dB.
    const double decayDb = 20.0 * std::log10 (std::exp (-1.0 / (fs * 0.06)));
    struct Case
    {
        double aboveDb, rangeDb, expected;
    };
    const Case cases[] = {
        {10.0, 10.0, 0.75 * (10.0 + decayDb)},
        {10.0, 5.0, 5.0},
        {10.0, 0.0, 0.0},
        {40.0, 24.0, 24.0},
        {-1.0, 10.0, 0.0},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (reductionWithEnvelope (c.aboveDb, c.rangeDb), c.expected, 1e-9) << c.aboveDb << " " << c.rangeDb;

    // The first decibels on either side of the threshold and of the range, in mono and stereo.
    const Case edges[] = {
        {-0.5, 10.0, 0.0},
        {0.5, 10.0, 0.75 * (0.5 + decayDb)},
        {1.0, 10.0, 0.75 * (1.0 + decayDb)},
        {13.0, 10.0, 0.75 * (13.0 + decayDb)},
        {14.0, 10.0, 10.0},
    };
    for (const int numChannels : {1, 2})
        for (const auto& c : edges)
            EXPECT_NEAR (reductionWithEnvelope (c.aboveDb, c.rangeDb, false, numChannels), c.expected, 1e-9) << c.aboveDb << " " << numChannels;
}

TEST (SplitDeEsser, SustainedSibilanceIsPulledDownByTheWorkedAmount)
{
    // A sine at the detection frequency passes the side chain at 0 dB: 10 dB
    // over the threshold gives about 7.5 dB of reduction in WIDE.
    SplitDeEsser d;
    d.wide = true;
    const double amplitude = std::pow (10.0, (d.thresholdDb + 10.0) / 20.0);
    auto x = sine (d.freqHz, 9600, amplitude);
    const auto input = x;
    run (d, x);
    EXPECT_NEAR (d.maxReductionDb, 7.5, 0.3);
    EXPECT_NEAR (rmsDb (x, 4800) - rmsDb (input, 4800), -7.5, 0.3);
}

TEST (SplitDeEsser, BelowTheThresholdWidePassesAndSplitSumsFlat)
{
    const auto quiet = noise (4096, 1e-3);

    SplitDeEsser wide;
    wide.wide = true;
    wide.outputDb = -6.0;
    auto w = quiet;
    run (wide, w);
    EXPECT_EQ (wide.maxReductionDb, 0.0);
    const double outGain = std::pow (10.0, -0.3);
    for (size_t i = 0; i < w.size(); ++i)
        ASSERT_EQ (w[i], quiet[i] * outGain) << i;

    // SPLIT below the threshold is the Linkwitz-Riley sum: flat in magnitude.
    for (double hz : {500.0, 4406.9, 9000.0})
    {
        SplitDeEsser split;
        split.thresholdDb = 0.0;
        auto x = sine (hz, 24000, 0.01);
        const auto input = x;
        run (split, x);
        EXPECT_EQ (split.maxReductionDb, 0.0);
        EXPECT_NEAR (rmsDb (x, 12000), rmsDb (input, 12000), 0.01) << hz;
    }
}

TEST (SplitDeEsser, SplitReducesOnlyTheUpperBand)
{
    // A loud sibilant drives the envelope; a low tone mixed in stays put.
    SplitDeEsser d;
    auto low = sine (300.0, 24000, 0.1), sib = sine (12000.0, 24000, 0.5);
    std::vector<double> x (low.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = low[i] + sib[i];
    run (d, x);
    EXPECT_DOUBLE_EQ (d.maxReductionDb, 10.0);

    // Separate the two tones again by correlating with each over the second half.
    const auto amplitudeAt = [&] (double hz)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 12000; i < x.size(); ++i)
        {
            re += x[i] * std::cos (2.0 * pi * hz * (double) i / fs);
            im += x[i] * std::sin (2.0 * pi * hz * (double) i / fs);
        }
        return 2.0 * std::hypot (re, im) / 12000.0;
    };
    EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (300.0) / 0.1), 0.0, 0.1);
    // At 12 kHz the split's low half still carries a little of the tone, in
    // phase with the reduced high half (Butterworth-squared magnitudes).
    const double w = std::tan (pi * 12000.0 / fs) / std::tan (pi * 6390.0 / 1.45 / fs);
    const double w4 = std::pow (w, 4.0);
    const double expected = 20.0 * std::log10 ((1.0 + std::pow (10.0, -0.5) * w4) / (1.0 + w4));
    EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (12000.0) / 0.5), expected, 0.1);
}

TEST (SplitDeEsser, ListenPlaysTheSideChainAndKeepsMetering)
{
    SplitDeEsser d;
    d.listen = true;
    d.outputDb = 3.0;
    auto x = noise (2048, 0.5);
    const auto input = x;
    run (d, x);
    EXPECT_GT (d.maxReductionDb, 0.0);

    BiquadSection side;
    designBandPass (side, 6390.0, 1.2, fs);
    const double outGain = std::pow (10.0, 0.15);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (x[i], side.process (input[i]) * outGain, 1e-15) << i;

    // The split sections did not run.
    EXPECT_EQ (d.split[0].lowPass1.z1, 0.0);
    EXPECT_EQ (d.split[0].highPass2.z2, 0.0);
}

TEST (SplitDeEsser, MonoRunsOnlyChannelZeroAndEmptyCallsMeterZero)
{
    SplitDeEsser mono, stereo;
    auto a = noise (1024, 0.5), b = a;
    std::vector<double> silent (1024, 0.0);
    run (mono, a);
    run (stereo, b, &silent);
    EXPECT_EQ (a, b);
    EXPECT_EQ (mono.envelope, stereo.envelope);
    EXPECT_EQ (mono.detector[1].z1, 0.0);
    EXPECT_EQ (mono.split[1].lowPass1.z1, 0.0);

    ASSERT_GT (mono.maxReductionDb, 0.0);
    double* ch[2] = {a.data(), nullptr};
    mono.process (ch, 1, 0);
    EXPECT_EQ (mono.maxReductionDb, 0.0);
}

TEST (SplitDeEsser, SplitBlocksMatchOneBlockAndClearRestarts)
{
    SplitDeEsser a, b;
    auto x = noise (3000, 0.4), y = x;
    run (a, x, nullptr, 3000);
    run (b, y, nullptr, 61);
    EXPECT_EQ (x, y);

    b.clear();
    auto z = noise (3000, 0.4);
    run (b, z, nullptr, 3000);
    EXPECT_EQ (z, x);
}

TEST (SplitDeEsser, OneSampleAttackWorkedNumber)
{
    // From rest, one full-scale sample reaches the envelope as b0 * (1 - a)
    // with a = exp (-1 / (fs * 0.3 ms)): about -36 dB, so 18 dB of reduction
    // against a -60 dB threshold. A slower attack would give far less.
    SplitDeEsser d;
    d.thresholdDb = -60.0;
    d.rangeDb = 24.0;
    double x = 1.0;
    double* ch[2] = {&x, nullptr};
    d.process (ch, 1, 1);

    BiquadSection side;
    designBandPass (side, 6390.0, 1.2, fs);
    const double env = side.b0 * (1.0 - std::exp (-1.0 / (fs * 0.0003)));
    EXPECT_DOUBLE_EQ (d.envelope, env);
    EXPECT_NEAR (d.maxReductionDb, 0.75 * (20.0 * std::log10 (env) + 60.0), 1e-9);
    EXPECT_NEAR (d.maxReductionDb, 18.0, 0.1);
}

TEST (SplitDeEsser, WideLeavesTheSplitStatesWhereSplitLeftThem)
{
    SplitDeEsser d;
    auto x = noise (1024, 0.5);
    run (d, x);
    const auto before = d.split[0];
    ASSERT_NE (before.highPass1.z1, 0.0);

    d.wide = true;
    auto y = noise (1024, 0.5, 9);
    run (d, y);
    EXPECT_EQ (d.split[0].lowPass1.z1, before.lowPass1.z1);
    EXPECT_EQ (d.split[0].lowPass2.z2, before.lowPass2.z2);
    EXPECT_EQ (d.split[0].highPass1.z1, before.highPass1.z1);
    EXPECT_EQ (d.split[0].highPass2.z2, before.highPass2.z2);
    EXPECT_NE (d.detector[0].z1, 0.0); // the side chain kept running
}

TEST (SplitDeEsser, OverflowingInputRestartsInsteadOfMutingForGood)
{
    SplitDeEsser d, fresh;
    std::vector<double> huge (64);
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = (i % 2 == 0 ? 1.7e308 : -1.7e308);
    run (d, huge);

    auto a = noise (1024, 0.5, 4), b = a;
    run (d, a);
    run (fresh, b);
    EXPECT_EQ (a, b);
    EXPECT_EQ (d.maxReductionDb, fresh.maxReductionDb);
}

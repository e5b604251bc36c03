/*
 * Checks a six-band equaliser with low cut and output gain, both its coefficient design and its
 * block processing. Design tests evaluate biquadResponseDb at chosen frequencies, and the sine
 * test ties the processed audio to that same response. Others compare whole buffers exactly, to
 * pin down bypass, block splitting, channel separation and how filter states are frozen, cleared
 * or restarted. The states live in the SixBandEq object and carry over between calls, so a fresh
 * start needs a new object or clear().
 */
#include "SixBandEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = 3.14159265358979323846;

std::vector<double> noise (int n, unsigned seed = 7)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> d (-0.5, 0.5);
    std::vector<double> v ((size_t) n);
    for (auto& x : v)
        x = d (rng);
    return v;
}

/** Runs one or two channels through eq in blocks of blockSize. */
void run (SixBandEq& eq, std::vector<double>& left, std::vector<double>* right = nullptr, int blockSize = 256)
{
    // The buffers are overwritten in place and the last block may be shorter: 3000 samples in
    // blocks of 97 end with one of 90. A right channel must be at least as long as the left, whose
    // size alone sets the loop.
    for (int start = 0; start < (int) left.size(); start += blockSize)
    {
        const int len = std::min (blockSize, (int) left.size() - start);
        double* ch[2] = {left.data() + start, right != nullptr ? right->data() + start : nullptr};
        eq.process (ch, right != nullptr ? 2 : 1, len);
    }
}

/** Steady-state gain in dB of eq for a sine at hz (second half of 0.5 s). */
double measuredDb (SixBandEq eq, double hz)
{
    // eq arrives by value, so the caller's filter states stay as they were and each frequency
    // starts from the same point. The first 12000 samples let the filters settle and are left out
    // of both sums.
    const int n = 24000;
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = std::sin (2.0 * pi * hz * i / fs);
    run (eq, x);

    double in = 0.0, out = 0.0;
    for (int i = n / 2; i < n; ++i)
    {
        const double s = std::sin (2.0 * pi * hz * i / fs);
        in += s * s;
        out += x[(size_t) i] * x[(size_t) i];
    }
    return 10.0 * std::log10 (out / in);
}

double designDb (int k, double f, double g, double q, double hz, double rate = fs)
{
    return biquadResponseDb (designBand (k, f, g, q, rate), hz, rate);
}
} // namespace

TEST (SixBandEq, DefaultsPassTheInputBitExact)
{
    SixBandEq eq;
    auto left = noise (4096, 1), right = noise (4096, 2);
    const auto l0 = left, r0 = right;
    run (eq, left, &right);
    EXPECT_EQ (left, l0);
    EXPECT_EQ (right, r0);
}

TEST (SixBandEq, LowCutSwitchesOnStrictlyAboveTenAndAHalf)
{
    const auto input = noise (2048);

    SixBandEq off;
    off.lowCutHz = 10.5;
    auto a = input;
    run (off, a);
    EXPECT_EQ (a, input);

    SixBandEq on;
    on.lowCutHz = 10.6;
    auto b = input;
    run (on, b);
    EXPECT_NE (b, input);
}

TEST (SixBandEq, BandShapesAtTheirOwnFrequencies)
{
    // A bell reaches its gain at its frequency; a shelf reaches half of it there
    // and the full gain deep inside the shelf.
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR (designDb (k, 1000.0, 7.5, 2.0, 1000.0), 7.5, 1e-9) << k;

    EXPECT_NEAR (designDb (0, 200.0, 6.0, 0.7, 200.0), 3.0, 1e-9);
    EXPECT_NEAR (designDb (0, 200.0, 6.0, 0.7, 10.0), 6.0, 0.05);
    EXPECT_NEAR (designDb (0, 200.0, 6.0, 0.7, 15000.0), 0.0, 0.05);
    EXPECT_NEAR (designDb (5, 5000.0, -8.0, 0.7, 5000.0), -4.0, 1e-9);
    EXPECT_NEAR (designDb (5, 5000.0, -8.0, 0.7, 20000.0), -8.0, 0.1);
    EXPECT_NEAR (designDb (5, 5000.0, -8.0, 0.7, 50.0), 0.0, 0.01);
}

TEST (SixBandEq, LowCutIsTwoButterworthSections)
{
    const auto section = designLowCut (100.0, fs);
    // Each second-order section is 3.0103 dB down at its corner, hence 6.0206 for two. An octave
    // below, one section loses 10 * log10(1 + 2^4) = 12.3 dB and two lose 24.6.
    EXPECT_NEAR (2.0 * biquadResponseDb (section, 100.0, fs), -6.0206, 1e-3);
    EXPECT_NEAR (2.0 * biquadResponseDb (section, 50.0, fs), -24.6, 0.05);
    EXPECT_NEAR (2.0 * biquadResponseDb (section, 10000.0, fs), 0.0, 1e-3);
}

TEST (SixBandEq, FrequencyAboveTheLimitIsDesignedAtPointFortyNineOfTheRate)
{
    // The limit here is 0.49 * 32000 = 15680 Hz, so a request for 20000 must give exactly the
    // coefficients of 15680.
    const auto high = designBand (5, 20000.0, 6.0, 0.7, 32000.0);
    const auto limited = designBand (5, 15680.0, 6.0, 0.7, 32000.0);
    EXPECT_EQ (high.b0, limited.b0);
    EXPECT_EQ (high.b1, limited.b1);
    EXPECT_EQ (high.b2, limited.b2);
    EXPECT_EQ (high.a1, limited.a1);
    EXPECT_EQ (high.a2, limited.a2);
}

TEST (SixBandEq, ProcessedSineFollowsTheDesignedResponse)
{
    SixBandEq eq;
    eq.gainDb = {3.0, -4.0, 6.0, 0.0, 2.0, -5.0};
    eq.q[2] = 4.0;
    eq.lowCutHz = 60.0;
    eq.outputDb = -2.0;

    for (double hz : {40.0, 120.0, 396.0, 639.0, 2000.0, 9630.0})
    {
        // Stages in series multiply their gains, so their dB values add. The low cut counts twice
        // because it is two equal sections.
        double expected = -2.0 + 2.0 * biquadResponseDb (designLowCut (60.0, fs), hz, fs);
        for (int k = 0; k < 6; ++k)
            expected += designDb (k, eq.freqHz[(size_t) k], eq.gainDb[(size_t) k], eq.q[(size_t) k], hz);
        EXPECT_NEAR (measuredDb (eq, hz), expected, 0.02) << hz;
    }
}

TEST (SixBandEq, SplitBlocksMatchOneBlockAndChannelsAreIndependent)
{
    SixBandEq a, b;
    for (auto* eq : {&a, &b})
    {
        eq->gainDb = {2.0, 0.0, -3.0, 4.0, 0.0, 1.5};
        eq->lowCutHz = 80.0;
    }

    const auto input = noise (3000);
    auto whole = input, split = input, mono = input;
    auto other = noise (3000, 99);
    run (a, whole, &other, 3000);
    run (b, split, nullptr, 97);
    // Equality covers two things at once: a ran stereo in one block and b ran mono in blocks of
    // 97, so neither the block size nor the second channel may affect the left output.
    EXPECT_EQ (whole, split);

    SixBandEq c = b;
    // The states copied from b must go, while its gains and low cut have to stay.
    c.clear();
    run (c, mono, nullptr, 3000);
    EXPECT_EQ (mono, whole);
}

TEST (SixBandEq, ZeroGainFreezesABandsStates)
{
    // A block at exactly 0 dB must leave the band's states untouched: the third
    // block of the interrupted run equals the second block of a run without the gap.
    const auto first = noise (512, 3), gap = noise (512, 4), last = noise (512, 5);

    SixBandEq interrupted;
    interrupted.gainDb[2] = 6.0;
    auto x1 = first, x2 = gap, x3 = last;
    run (interrupted, x1);
    interrupted.gainDb[2] = 0.0;
    run (interrupted, x2);
    EXPECT_EQ (x2, gap);
    interrupted.gainDb[2] = 6.0;
    // The match below is exact, so the returning 6 dB has to act from the first sample of the
    // block, with no ramp.
    run (interrupted, x3);

    SixBandEq continuous;
    continuous.gainDb[2] = 6.0;
    auto y1 = first, y3 = last;
    run (continuous, y1);
    run (continuous, y3);
    EXPECT_EQ (x3, y3);
}

TEST (SixBandEq, ClearSilencesTheStates)
{
    SixBandEq eq;
    eq.gainDb[0] = 6.0;
    auto a = noise (1024);
    run (eq, a);
    eq.clear();
    auto b = noise (1024);
    run (eq, b);
    EXPECT_EQ (a, b);
}

TEST (SixBandEq, OverflowingInputRestartsTheFiltersInsteadOfMutingForGood)
{
    // Finite 64-bit input this large overflows a boosted section; the next
    // block must sound as from a fresh equaliser, not stay NaN.
    SixBandEq eq, fresh;
    for (auto* e : {&eq, &fresh})
    {
        e->gainDb[2] = 6.0;
        e->lowCutHz = 40.0;
    }

    std::vector<double> huge (64);
    // The largest finite double is about 1.798e308, so the input itself is still finite and it is
    // the arithmetic on it that overflows.
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = (i % 2 == 0 ? 1.7e308 : -1.7e308);
    run (eq, huge);

    auto a = noise (512, 8), b = a;
    run (eq, a);
    run (fresh, b);
    EXPECT_EQ (a, b);
}

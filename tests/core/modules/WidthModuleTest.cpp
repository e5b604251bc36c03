/*
 * Covers the delay line by itself and then a WidthModule, which works on mid and side. Tests with
 * correlated or mono input isolate what width, spread, the mono high-pass and the Haas delay do to
 * the side or to the right output. The correlation meter is smoothed once per block, so its tests
 * run many blocks or preset the value after prepare. The order is settings, prepare, optional
 * preset state, then process in place.
 */
#include "modules/WidthModule.h"
#include "ModuleSignals.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

using test::StereoBlock;

TEST (DelayLine, SizesWrapsAndHoldsTheLongestDelay)
{
    DelayLine line;
    EXPECT_EQ (line.pushAndRead (0.5, 3), 0.5); // unsized: passes through

    line.setMaxDelay (4);
    // A line needs one slot more than its longest delay, because the sample just pushed takes one.
    // A maximum of 0 still gives two slots.
    EXPECT_EQ (line.getSize(), 5);
    line.setMaxDelay (0);
    EXPECT_EQ (line.getSize(), 2);

    line.setMaxDelay (4);
    std::vector<double> zero, three, nine;
    for (int i = 1; i <= 12; ++i)
    {
        // A delay of 0 returns the sample just pushed, so writing must come before reading.
        zero.push_back (line.pushAndRead (i, 0));
    }
    // Without clearing, the last samples of the previous run would come out first.
    line.clear();
    for (int i = 1; i <= 12; ++i)
        three.push_back (line.pushAndRead (i, 3));
    line.clear();
    for (int i = 1; i <= 12; ++i)
        nine.push_back (line.pushAndRead (i, 9));

    // Twelve pushes through five slots wrap the line twice. The delay of 9 is held at the maximum
    // of 4, so its first value appears after four zeros.
    EXPECT_EQ (zero, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ (three, (std::vector<double>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ (nine, (std::vector<double>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST (WidthModule, PrepareSizesTheDelayLinesForTheRate)
{
    WidthModule m;
    m.prepare (48000.0);
    // 30 ms and 25 ms at 48 kHz are 1440 and 1200 samples, plus one slot. At 44.1 kHz, 25 ms is
    // 1102.5 samples and the half is dropped, which gives 1103.
    EXPECT_EQ (m.spreadDelay.getSize(), 1441);
    EXPECT_EQ (m.haasDelay.getSize(), 1201);
    m.prepare (44100.0);
    EXPECT_EQ (m.spreadDelay.getSize(), 1324);
    EXPECT_EQ (m.haasDelay.getSize(), 1103);
}

TEST (WidthModule, MonoIsLeftUntouchedAndKeepsTheMeter)
{
    WidthModule m;
    m.prepare (48000.0);
    m.correlation = 0.3;
    auto v = test::sine (1000, 500.0, 0.5, 48000.0);
    const auto input = v;
    double* ptr[1] = {v.data()};
    m.process (ptr, 1, 1000);
    EXPECT_EQ (v, input);
    // With one channel there is nothing to correlate, so the last value stays and is not moved
    // towards 1.
    EXPECT_EQ (m.correlation, 0.3);
}

TEST (WidthModule, SilenceMovesTheCorrelationAFifthOfTheWayToOne)
{
    WidthModule m;
    m.prepare (48000.0);
    m.correlation = -1.0;
    StereoBlock b (256);
    m.process (b.data(), 2, 256);
    // -1 + 0.2 * 2 = -0.6, and the next block gives -0.6 + 0.2 * 1.6 = -0.28. The step is per
    // block, whatever the block's length.
    EXPECT_DOUBLE_EQ (m.correlation, -0.6);
    m.process (b.data(), 2, 256);
    EXPECT_DOUBLE_EQ (m.correlation, -0.28);
}

TEST (WidthModule, IdenticalSidesGiveTheScaledMidAndFullCorrelation)
{
    WidthModule m;
    m.centerDb = -6.0;
    m.outputDb = 2.0;
    m.spread = 0.0;
    m.prepare (48000.0);
    m.correlation = 0.0;
    StereoBlock b (4800);
    b.left = test::sine (4800, 700.0, 0.4, 48000.0);
    b.right = b.left;
    b.refresh();
    const auto input = b.left;

    for (int i = 0; i < 30; ++i)
    {
        // Process overwrites its block, so each pass takes a copy while the module's meter carries
        // on.
        auto block = b;
        m.process (block.data(), 2, block.size());
        if (i == 0)
            for (size_t n = 0; n < input.size(); ++n)
            {
                const double expected = input[n] * std::pow (10.0, -6.0 * 0.05) * std::pow (10.0, 2.0 * 0.05);
                ASSERT_NEAR (block.left[n], expected, 1.0e-15);
                ASSERT_NEAR (block.right[n], expected, 1.0e-15);
            }
    }
    // After 30 blocks a share of 0.8^30, about 0.0012, of the starting error is left.
    EXPECT_NEAR (m.correlation, 1.0, 1.0e-2);
}

TEST (WidthModule, OppositeSidesReadNegativeCorrelation)
{
    WidthModule m;
    m.widthPct = 100.0;
    m.spread = 0.0;
    m.monoHz = 20.0;
    m.prepare (48000.0);
    for (int i = 0; i < 40; ++i)
    {
        // 2400 samples hold exactly 50 cycles of 1 kHz, so the blocks join without a jump.
        StereoBlock b (2400);
        b.left = test::sine (2400, 1000.0, 0.5, 48000.0);
        b.right = test::sine (2400, 1000.0, -0.5, 48000.0);
        b.refresh();
        m.process (b.data(), 2, b.size());
    }
    // The start value has faded to 0.8^40 of its weight, about 0.0001, so the reading is nearly
    // the signal's own -1.
    EXPECT_LT (m.correlation, -0.99);
}

TEST (WidthModule, HaasDelaysTheRightOutputAndIsHeldAtItsLongest)
{
    struct Case
    {
        double haasMs;
        int expectedDelay;
    };
    // 1 ms is 48 samples. Negative times count as 0 and long ones stop at 25 ms, or 1200 samples.
    // 1.0e12 ms would not fit an int as a sample count, so it must be limited before conversion.
    for (const auto& c : {Case{0.0, 0}, Case{1.0, 48}, Case{10.0, 480}, Case{-3.0, 0}, Case{40.0, 1200}, Case{1.0e12, 1200}})
    {
        WidthModule m;
        m.haasMs = c.haasMs;
        m.widthPct = 0.0; // both sides carry the mid only
        m.prepare (48000.0);
        StereoBlock b (2000);
        // The click sits at sample 5, and the longest delay puts it at 1205, still inside the
        // block.
        b.left[5] = b.right[5] = 1.0;
        m.process (b.data(), 2, b.size());

        EXPECT_EQ (b.left[5], 1.0) << c.haasMs;
        for (int n = 0; n < b.size(); ++n)
            EXPECT_EQ (b.right[(size_t) n], n == 5 + c.expectedDelay ? 1.0 : 0.0) << c.haasMs << " at " << n;
    }
}

TEST (WidthModule, LowsBecomeMonoWhateverTheWidth)
{
    for (double width : {50.0, 140.0, 200.0})
    {
        WidthModule m;
        m.widthPct = width;
        m.spread = 100.0;
        m.monoHz = 150.0;
        m.prepare (48000.0);
        StereoBlock b (48000);
        b.left = test::sine (48000, 30.0, 0.5, 48000.0);
        b.refresh(); // right silent: a hard-panned bass
        m.process (b.data(), 2, b.size());

        std::vector<double> side (b.left.size());
        for (size_t n = 0; n < side.size(); ++n)
            side[n] = (b.left[n] - b.right[n]) * 0.5;
        // Two high-passes leave about (30 / 150)^4 = 0.0016 of the side. Even doubled by a width
        // of 200 that is near 0.003, under the 1 percent allowed.
        EXPECT_LT (test::rmsOf (side, 24000), 0.01 * test::rmsOf (b.left, 24000)) << width;
    }
}

TEST (WidthModule, WidthScalesTheSideFromMonoToDouble)
{
    auto sideOf = [] (double width)
    {
        WidthModule m;
        m.widthPct = width;
        m.spread = 0.0;
        m.prepare (48000.0);
        StereoBlock b (9600);
        b.left = test::sine (9600, 2000.0, 0.5, 48000.0);
        // A different level and phase on the right make sure there is a side signal to scale.
        b.right = test::sine (9600, 2000.0, 0.2, 48000.0, 0.7);
        b.refresh();
        m.process (b.data(), 2, b.size());
        std::vector<double> side (b.left.size());
        for (size_t n = 0; n < side.size(); ++n)
            side[n] = (b.left[n] - b.right[n]) * 0.5;
        return side;
    };

    const auto unity = sideOf (100.0);
    const auto none = sideOf (0.0);
    const auto twice = sideOf (200.0);
    // At width 0 both outputs must be the same doubles, so the side is exactly zero and not merely
    // small.
    EXPECT_EQ (test::peakOf (none), 0.0);
    for (size_t n = 0; n < unity.size(); ++n)
        ASSERT_NEAR (twice[n], 2.0 * unity[n], 1.0e-12);
}

TEST (WidthModule, SpreadAddsADelayedMidToTheSide)
{
    WidthModule m;
    m.widthPct = 100.0;
    m.spread = 100.0;
    m.monoHz = 20.0;
    m.prepare (48000.0);
    StereoBlock b (2000);
    // Equal inputs have no side of their own, so any difference between the outputs comes from the
    // spread.
    b.left[0] = b.right[0] = 1.0; // a mono click
    m.process (b.data(), 2, b.size());

    // Nothing on the side until 12.5 ms (600 samples) later.
    for (int n = 1; n < 600; ++n)
        ASSERT_EQ (b.left[(size_t) n], b.right[(size_t) n]) << n;
    EXPECT_GT (std::abs (b.left[600] - b.right[600]), 0.1);
}

// A mono tone: the side carries only the spread, 0.7 of the delayed mid at
// spread 100, high-passed at max (300, monoHz) and twice at monoHz.
TEST (WidthModule, SpreadShareAndItsHighPasses)
{
    // The RBJ Butterworth high-pass magnitude: r^2 / sqrt (1 + r^4) at the prewarped ratio.
    const auto highPass = [] (double hz, double cornerHz)
    {
        // The tangents follow the bilinear transform's frequency warping. The plain ratio of
        // frequencies would drift from the filter's response towards high frequencies.
        const double r = std::tan (M_PI * hz / 48000.0) / std::tan (M_PI * cornerHz / 48000.0);
        return r * r / std::sqrt (1.0 + r * r * r * r);
    };

    struct Case
    {
        double monoHz, toneHz;
    };
    // At 20 and 100 Hz the spread's own 300 Hz corner dominates, giving about 0.7 * 0.11 = 0.077.
    // At 500 and 1000 Hz all three passes sit at 500 Hz with about 0.97 each, giving about 0.64.
    for (const auto& c : {Case{20.0, 3000.0}, Case{20.0, 100.0}, Case{500.0, 1000.0}, Case{500.0, 3000.0}})
    {
        WidthModule m;
        m.widthPct = 100.0;
        m.spread = 100.0;
        m.monoHz = c.monoHz;
        m.prepare (48000.0);
        StereoBlock b (48000);
        b.left = test::sine (48000, c.toneHz, 0.5, 48000.0);
        b.right = b.left;
        b.refresh();
        m.process (b.data(), 2, b.size());

        std::vector<double> side (b.left.size()), mid (b.left.size());
        for (size_t n = 0; n < side.size(); ++n)
        {
            side[n] = (b.left[n] - b.right[n]) * 0.5;
            mid[n] = (b.left[n] + b.right[n]) * 0.5;
        }
        // Dividing by the mid cancels the tone's level, and the delay changes phase but not
        // amplitude.
        const double ratio = test::toneAmplitude (side, c.toneHz, 48000.0, 24000) / test::toneAmplitude (mid, c.toneHz, 48000.0, 24000);
        const double expected = 0.7 * highPass (c.toneHz, std::max (300.0, c.monoHz)) * std::pow (highPass (c.toneHz, c.monoHz), 2.0);
        EXPECT_NEAR (ratio, expected, 0.01 * expected) << c.monoHz << " " << c.toneHz;
    }
}

TEST (WidthModule, AnOverflowingBlockLeavesTheCorrelationFinite)
{
    WidthModule m;
    m.prepare (48000.0);
    m.correlation = 0.5;
    // Squares of samples near 1.0e200 exceed the range of a double, so the sums behind the
    // correlation turn infinite and the old value has to be kept.
    auto hot = test::noise (512, 1.0e200, 4);
    m.process (hot.data(), 2, hot.size());
    EXPECT_EQ (m.correlation, 0.5);
}

TEST (WidthModule, ReleaseFreesTheLinesAndProcessStaysSafe)
{
    WidthModule m;
    m.prepare (48000.0);
    m.release();
    EXPECT_EQ (m.spreadDelay.getSize(), 0);
    auto b = test::noise (256, 0.5);
    // With their storage gone the lines pass samples straight through, as an unsized DelayLine
    // does, so the output must stay finite.
    m.process (b.data(), 2, b.size());
    for (double v : b.left)
        ASSERT_TRUE (std::isfinite (v));
}

} // namespace
} // namespace orvane

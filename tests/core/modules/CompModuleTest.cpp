/*
 * Feeds steady levels, silence, level jumps and noise to the compressor and compares its dB meters
 * and output with values worked out by hand. The static curve is checked as a pure function; the
 * other tests set up a module, call prepare, then process, which overwrites the block in place and
 * updates the meters. Envelopes and gain carry over between process calls, so steady-state tests
 * spend a first block on settling.
 */
#include "modules/CompModule.h"
#include "ModuleSignals.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

using test::StereoBlock;

constexpr double rate = 48000.0;

StereoBlock constant (size_t length, double level)
{
    StereoBlock b (length);
    std::fill (b.left.begin(), b.left.end(), level);
    std::fill (b.right.begin(), b.right.end(), -level);
    return b;
}

TEST (CompModule, StaticCurveHasASixDbSoftKnee)
{
    struct Case
    {
        double overDb, slope, expected;
    };
    for (const auto& c : {Case{-10.0, 0.75, 0.0},
                          Case{-3.0, 0.75, 0.0},
                          Case{0.0, 0.75, -0.75 * 0.75},
                          Case{3.0, 0.75, -3.0 * 0.75},
                          Case{8.0, 0.75, -6.0},
                          Case{20.0, 0.5, -10.0},
                          Case{1.0, 0.5, -0.5 * 16.0 / 12.0}})
        EXPECT_NEAR (CompModule::staticCurveDb (c.overDb, c.slope), c.expected, 1.0e-12) << c.overDb;

    // Continuous at both corners.
    EXPECT_NEAR (CompModule::staticCurveDb (3.0 + 1.0e-9, 0.75), CompModule::staticCurveDb (3.0 - 1.0e-9, 0.75), 1.0e-8);
}

// Runs a settling block, then a measured block, of the same input.
void settleThenMeasure (CompModule& m, StereoBlock& b)
{
    // process works in place, so settling needs its own copy; otherwise the measured run would be
    // fed the already compressed signal.
    auto settle = b;
    m.process (settle.data(), 2, settle.size());
    m.process (b.data(), 2, b.size());
}

TEST (CompModule, AmountSetsThresholdRatioAndMakeUp)
{
    // Amount 50: threshold -20 dB, 4:1; -12 dBFS is 8 dB over: 6 dB down, 1.8 dB of make-up.
    EXPECT_NEAR (CompModule::staticCurveDb (-12.0 - (-20.0), 1.0 - 1.0 / 4.0), -6.0, 1.0e-12);
    // Amount 0: threshold 0 dB, 2:1; amount 100: threshold -40 dB, 6:1.
    EXPECT_NEAR (CompModule::staticCurveDb (-12.0, 0.5), 0.0, 1.0e-12);
    EXPECT_NEAR (CompModule::staticCurveDb (28.0, 1.0 - 1.0 / 6.0), -28.0 * 5.0 / 6.0, 1.0e-12);
}

// A steady level at -12 dBFS: the meter reads the static curve and the output
// is the input with reduction and make-up, through the tanh ceiling.
TEST (CompModule, SteadyLevelMeetsTheCurveAndMakeUp)
{
    struct Case
    {
        // makeUpDb is 0.3 times the reduction plus outputDb: 0.3 * 6 = 1.8 in the first row, 7 + 2
        // = 9 in the last.
        double amount, outputDb, reductionDb, makeUpDb;
    };
    for (const auto& c : {Case{50.0, 0.0, 6.0, 1.8},
                          Case{0.0, 0.0, 0.0, 0.0},
                          Case{0.0, -3.0, 0.0, -3.0},
                          Case{100.0, 2.0, 28.0 * 5.0 / 6.0, 0.3 * 28.0 * 5.0 / 6.0 + 2.0}})
    {
        CompModule m;
        m.amount = c.amount;
        m.outputDb = c.outputDb;
        m.prepare (rate);
        const double level = std::pow (10.0, -12.0 / 20.0);
        auto b = constant (24000, level);
        settleThenMeasure (m, b);

        EXPECT_NEAR (m.compressionDb, c.reductionDb, 1.0e-6) << c.amount;
        EXPECT_EQ (m.gateReductionDb, 0.0);
        EXPECT_LT (m.liftDb, 1.0e-6);

        const double C = std::pow (10.0, -1.0 / 20.0);
        const double k = std::pow (10.0, (-c.reductionDb + c.makeUpDb) / 20.0);
        // Dividing by C before the tanh and multiplying after makes C the limit. In the first row
        // the gain is -4.2 dB, so 0.2512 becomes 0.1549 and the tanh bends it to 0.1533.
        const double expected = std::tanh (k * level / C) * C;
        EXPECT_NEAR (b.left.back(), expected, 1.0e-7) << c.amount;
        EXPECT_NEAR (b.right.back(), -expected, 1.0e-7) << c.amount;
    }
}

// Steady levels around the knee's corners and the gate threshold: amount 50
// puts the threshold at -20 dB with slope 0.75 (knee from -23 to -17 dB).
TEST (CompModule, SteadyLevelsAtTheKneeAndGateEdges)
{
    struct Case
    {
        double gateDb, levelDb, compressionDb, gateReductionDb;
    };
    const double s = 0.75;
    // At -17.5 dB the level is 2.5 dB over, inside the knee: 0.75 * 5.5^2 / 12 = 1.89 dB. At -40.5
    // dB it is 0.5 dB under the gate, which takes 1 dB.
    for (const auto& c : {Case{-60.0, -23.5, 0.0, 0.0},
                          Case{-60.0, -22.5, s * 0.25 / 12.0, 0.0},
                          Case{-60.0, -20.0, s * 9.0 / 12.0, 0.0},
                          Case{-60.0, -19.0, s * 16.0 / 12.0, 0.0},
                          Case{-60.0, -17.5, s * 30.25 / 12.0, 0.0},
                          Case{-60.0, -16.0, s * 4.0, 0.0},
                          Case{-40.0, -39.5, 0.0, 0.0},
                          Case{-40.0, -40.5, 0.0, 1.0},
                          Case{-40.0, -41.0, 0.0, 2.0}})
    {
        CompModule m;
        m.gateDb = c.gateDb;
        m.energy = 0.0;
        m.prepare (rate);
        auto b = constant (24000, std::pow (10.0, c.levelDb / 20.0));
        settleThenMeasure (m, b);
        EXPECT_NEAR (m.compressionDb, c.compressionDb, 1.0e-6) << c.levelDb;
        EXPECT_NEAR (m.gateReductionDb, c.gateReductionDb, 1.0e-6) << c.levelDb;
        // Make-up is not part of this gain: at -16 dB it would otherwise read -3 + 0.9 = -2.1 dB.
        EXPECT_NEAR (m.smoothedGainDb, -c.compressionDb - c.gateReductionDb, 1.0e-6) << c.levelDb;
    }
}

TEST (CompModule, SilenceClosesTheGateFortyDbWithinMilliseconds)
{
    CompModule m;
    m.prepare (rate);
    StereoBlock b (480); // 10 ms
    m.process (b.data(), 2, b.size());

    EXPECT_EQ (m.gateReductionDb, 40.0);
    EXPECT_EQ (m.compressionDb, 0.0);
    EXPECT_EQ (m.liftDb, 0.0);
    // The applied gain lags behind the meter: with 2 ms smoothing, 40 * e^-5 = 0.27 dB is still
    // missing after 10 ms.
    EXPECT_LT (m.smoothedGainDb, -39.0);
    EXPECT_LT (test::peakOf (b.left), 1.0e-30);
}

TEST (CompModule, GateFallsTwoDbPerDbBelowItsThreshold)
{
    CompModule m;
    m.gateDb = -30.0;
    m.amount = 0.0;
    m.prepare (rate);
    auto b = constant (24000, std::pow (10.0, -40.0 / 20.0)); // 10 dB under the gate
    settleThenMeasure (m, b);
    EXPECT_NEAR (m.gateReductionDb, 20.0, 1.0e-6);
    EXPECT_NEAR (m.smoothedGainDb, -20.0, 1.0e-6);
}

TEST (CompModule, EnergyLiftsTransientsAtMostNineDb)
{
    auto liftFor = [] (double energy, bool transient)
    {
        CompModule m;
        m.energy = energy;
        m.amount = 0.0;
        m.gateDb = -120.0;
        m.prepare (rate);
        StereoBlock quiet = constant (24000, 0.001);
        m.process (quiet.data(), 2, quiet.size());
        StereoBlock hit = constant (2400, transient ? 0.9 : 0.001);
        m.process (hit.data(), 2, hit.size());
        // The hit lasts 50 ms, by when the slow envelope (25 ms) has mostly caught up, so the 9 dB
        // expected below is the block's highest lift, not its last.
        return m.liftDb;
    };

    EXPECT_EQ (liftFor (0.0, true), 0.0);
    EXPECT_LT (liftFor (100.0, false), 1.0e-6);
    EXPECT_NEAR (liftFor (100.0, true), 9.0, 1.0e-12);
    const double some = liftFor (20.0, true);
    EXPECT_GT (some, 1.0);
    EXPECT_LT (some, 9.0);
}

TEST (CompModule, OutputNeverExceedsTheCeiling)
{
    for (double ceilingDb : {-1.0, -6.0, -20.0})
    {
        CompModule m;
        m.ceilingDb = ceilingDb;
        m.amount = 0.0;
        m.outputDb = 24.0;
        m.energy = 100.0;
        m.prepare (rate);
        // Noise peaking at 3 with 24 dB of output gain drives the tanh deep into its flat part,
        // even after the 2:1 reduction.
        auto b = test::noise (24000, 3.0, 11);
        m.process (b.data(), 2, b.size());
        const double C = std::pow (10.0, ceilingDb / 20.0);
        // Up to the rounding of the antiderivative's difference quotient.
        EXPECT_LE (test::peakOf (b.left), C * (1.0 + 1.0e-8)) << ceilingDb;
        EXPECT_LE (test::peakOf (b.right), C * (1.0 + 1.0e-8)) << ceilingDb;
        // The lower bound shows the signal really is pushed against the ceiling; a muted output
        // would pass the two checks above.
        EXPECT_GT (test::peakOf (b.left), 0.9 * C) << ceilingDb;
    }
}

TEST (CompModule, AnEmptyBlockClearsTheMeters)
{
    CompModule m;
    m.prepare (rate);
    StereoBlock b (480);
    m.process (b.data(), 2, b.size());
    ASSERT_GT (m.gateReductionDb, 0.0);
    // The gate is still shut from the silent block, so the zeros come from having no samples to
    // measure, not from the gate opening.
    m.process (b.data(), 2, 0);
    EXPECT_EQ (m.gateReductionDb, 0.0);
    EXPECT_EQ (m.compressionDb, 0.0);
    EXPECT_EQ (m.liftDb, 0.0);
}

} // namespace
} // namespace orvane

/*
 * Tests an OptoModule by its meter, its output and the inner state of its light cell: level,
 * memory and the detector input fed to it. Longer runs check behaviour such as release and memory
 * over time. Single-sample runs write cell state after prepare and compare one update with the
 * closed formula. Empty blocks are used to make process apply changed settings without moving any
 * audio.
 */
#include "modules/OptoModule.h"
#include "ModuleSignals.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

using test::StereoBlock;

StereoBlock stereoSine (size_t length, double hz, double amplitude, double rate)
{
    StereoBlock b (length);
    b.left = test::sine (length, hz, amplitude, rate);
    // Half the level and a phase of one radian make the sides differ, so a mix-up of channels
    // would show.
    b.right = test::sine (length, hz, amplitude * 0.5, rate, 1.0);
    b.refresh();
    return b;
}

TEST (OptoModule, SilenceStaysSilentAndTheCellEmpties)
{
    OptoModule m;
    m.prepare (48000.0);
    auto loud = stereoSine (24000, 300.0, 0.8, 48000.0);
    m.process (loud.data(), 2, loud.size());
    ASSERT_GT (m.gainReductionDb, 1.0);

    // A full memory slows the release to well over a second.
    StereoBlock quiet (48000 * 40);
    // The 40 s let both the cell and its memory run down. The short block that follows gives
    // readings free of the release itself.
    m.process (quiet.data(), 2, quiet.size());
    StereoBlock later (4800);
    m.process (later.data(), 2, later.size());

    EXPECT_LT (m.cellLevel, 1.0e-6);
    EXPECT_LT (m.gainReductionDb, 1.0e-6);
    EXPECT_LT (test::peakOf (later.left), 1.0e-6);
    EXPECT_LT (test::peakOf (later.right), 1.0e-6);
}

TEST (OptoModule, MoreDetectorDriveReducesMore)
{
    // Starts below zero so that the first case passes even with no reduction at all.
    double previous = -1.0;
    for (double peakReduction : {0.0, 40.0, 70.0, 100.0})
    {
        // A new module per setting, because a charged cell or memory would raise the next reading.
        OptoModule m;
        m.peakReduction = peakReduction;
        m.prepare (48000.0);
        auto b = stereoSine (48000, 300.0, 0.5, 48000.0);
        m.process (b.data(), 2, b.size());
        EXPECT_GT (m.gainReductionDb, previous) << peakReduction;
        previous = m.gainReductionDb;
    }
    EXPECT_GT (previous, 10.0);
}

TEST (OptoModule, AnEmptyBlockReadsNoReductionButReshapesTheStages)
{
    OptoModule m;
    m.prepare (48000.0);
    auto b = stereoSine (4800, 300.0, 0.9, 48000.0);
    m.process (b.data(), 2, b.size());
    ASSERT_GT (m.gainReductionDb, 0.0);

    m.drive = 100.0;
    m.emphasis = 100.0;
    // Drive and emphasis were changed after prepare, so this call without samples must carry them
    // into the stages and shelves.
    m.process (b.data(), 2, 0);

    EXPECT_EQ (m.gainReductionDb, 0.0);
    EXPECT_DOUBLE_EQ (m.stages[0].bias, 0.15);
    EXPECT_DOUBLE_EQ (m.stages[1].bias, 0.15);
    // Full emphasis is a 12 dB shelf, read at 20 kHz, well above its 2500 Hz corner.
    EXPECT_NEAR (biquadResponseDb (m.emphasisShelves[0], 20000.0, 48000.0), 12.0, 0.5);
}

TEST (OptoModule, MixZeroPassesTheDryInputWithMakeUpWhileTheCellRuns)
{
    OptoModule m;
    m.mix = 0.0;
    m.gainDb = 6.0;
    m.prepare (48000.0);
    const auto input = stereoSine (9600, 300.0, 0.7, 48000.0);
    auto b = input;
    m.process (b.data(), 2, b.size());

    const double g = std::pow (10.0, 6.0 * 0.05);
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // At mix 0 the wet path must leave no trace, neither delay nor colour, just the make-up
        // factor of about 1.995.
        ASSERT_DOUBLE_EQ (b.left[i], input.left[i] * g);
        ASSERT_DOUBLE_EQ (b.right[i], input.right[i] * g);
    }
    // The meter still moves, so the cell must not be bypassed along with the wet signal.
    EXPECT_GT (m.gainReductionDb, 1.0);
    EXPECT_GT (m.memoryLevel, 0.0);
}

// One silent sample from a preset cell level: the gain is 1 / (cell^p + 1).
TEST (OptoModule, CellCurveOfBothModes)
{
    struct Case
    {
        bool limit;
        double cell;
        double expectedDb;
    };
    // The exponent p is 2 normally and 9 when limiting. A cell of 1 gives 6.02 dB in both modes,
    // 0.5 gives 1.94 or 0.017 dB, and 2 gives 13.98 or 54.2 dB.
    const Case cases[] = {
        {false, 1.0, 6.0206},
        {true, 1.0, 6.0206},
        {false, 0.5, 20.0 * std::log10 (1.25)},
        {true, 0.5, 20.0 * std::log10 (1.0 + std::pow (0.5, 9.0))},
        {false, 2.0, 20.0 * std::log10 (5.0)},
        {true, 2.0, 20.0 * std::log10 (513.0)},
    };
    for (const auto& c : cases)
    {
        OptoModule m;
        m.limit = c.limit;
        m.prepare (48000.0);
        m.cellLevel = c.cell;
        StereoBlock b (1);
        // One sample of release moves the cell by about 1 / 2881. The ninth power turns that into
        // roughly 0.3 percent, well inside the 2 percent allowed.
        m.process (b.data(), 2, 1);
        // The cell releases for one sample (60 ms) before the gain is taken.
        EXPECT_NEAR (m.gainReductionDb, c.expectedDb, 0.02 * c.expectedDb + 1.0e-4) << c.limit << " " << c.cell;
    }
}

// One sample with a flat emphasis (0 dB passes the cell input exactly): the
// cell moves T / (T + tau) of the way towards k times the detected level.
TEST (OptoModule, OneCellStepFollowsDetectorGainAndTimeConstants)
{
    struct Case
    {
        double peakReduction;
        bool limit;
        double memory, memoryLevel, cellBefore, detectorIn;
        double k, tau;
    };
    // The drive of 40 is 18 dB, a factor of 7.943, and times 0.9 gives 7.149. For the release, a
    // memory of 70 with a full level gives 0.06 + 1.708 = 1.768 s, and a level of 3 counts as 1,
    // which gives 2.5 s.
    const Case cases[] = {
        // Attack: k = 0.9 times peakReduction * 0.45 dB; 10 ms, 4 ms when limiting.
        {0.0, false, 70.0, 0.0, 0.0, 0.01, 0.9, 0.01},
        {40.0, true, 70.0, 0.0, 0.0, 0.01, 7.1490, 0.004},
        {100.0, false, 70.0, 0.0, 0.0, 0.01, 160.05, 0.01},
        // Release: 60 ms plus the memory's share of 2.44 s, the memory held to 0..1.
        {40.0, false, 70.0, 0.0, 1.0, 0.0, 0.0, 0.06},
        {40.0, false, 70.0, 1.0, 1.0, 0.0, 0.0, 0.06 + 2.44 * 0.7},
        {40.0, false, 100.0, 3.0, 1.0, 0.0, 0.0, 2.5},
        {40.0, true, 50.0, 0.5, 1.0, 0.0, 0.0, 0.06 + 0.5 * 2.44 * 0.5},
    };
    for (const auto& c : cases)
    {
        OptoModule m;
        m.peakReduction = c.peakReduction;
        m.limit = c.limit;
        m.memory = c.memory;
        m.emphasis = 0.0;
        m.prepare (48000.0);
        m.memoryLevel = c.memoryLevel;
        m.cellLevel = c.cellBefore;
        // The block is silent, so the cell can rise only from this planted input. The quieter,
        // inverted second channel must not lower the detected level.
        m.cellInput = {c.detectorIn, -0.5 * c.detectorIn};
        StereoBlock b (1);
        m.process (b.data(), 2, 1);

        const double T = 1.0 / 48000.0;
        const double x = c.k * c.detectorIn;
        // In the first case x is 0.009 and the share is 1 / 481, so the cell rises to about
        // 1.87e-5. Steps are that small, which is why the tolerance is relative to the step and
        // not to the level.
        const double expected = c.cellBefore + T / (T + c.tau) * (x - c.cellBefore);
        EXPECT_NEAR (m.cellLevel, expected, 1.0e-4 * std::abs (expected - c.cellBefore)) << c.peakReduction << " " << c.tau;
        EXPECT_NEAR (m.attackTime, c.limit ? 0.004 : 0.01, 1.0e-15);
    }
}

TEST (OptoModule, MemoryChargesWithUseLengthensTheReleaseAndDrainsOverSixSeconds)
{
    // Cell level after 50 ms of silence relative to the level before, after
    // four seconds of loud input.
    auto releaseShare = [] (OptoModule& m)
    {
        // The memory setting is left to the caller, and the module comes in by reference so that
        // its levels can be read afterwards.
        m.peakReduction = 80.0;
        m.prepare (48000.0);
        auto loud = stereoSine (48000 * 4, 300.0, 0.8, 48000.0);
        m.process (loud.data(), 2, loud.size());
        // Must be read before the gap, which changes the cell.
        const double before = m.cellLevel;
        StereoBlock gap (2400);
        m.process (gap.data(), 2, gap.size());
        return m.cellLevel / before;
    };

    OptoModule remembering;
    const double slow = releaseShare (remembering);
    OptoModule forgetting;
    forgetting.memory = 0.0;
    const double fast = releaseShare (forgetting);

    EXPECT_GT (remembering.memoryLevel, 0.5 * remembering.cellLevel);
    // Keeping over 90 percent after 50 ms means a release time above about 0.47 s, far beyond the
    // bare 60 ms.
    EXPECT_GT (slow, 0.9);
    // Without memory the release is the plain 60 ms, and exp (-0.833) leaves about 0.43.
    EXPECT_NEAR (fast, std::exp (-0.05 / 0.06), 0.05);

    // With the cell empty the memory drains with its 6 s time constant.
    OptoModule draining;
    draining.prepare (48000.0);
    draining.memoryLevel = 1.0;
    // Six seconds is one time constant, so a memory of 1 should end at about 0.368.
    StereoBlock silence (48000 * 6);
    draining.process (silence.data(), 2, silence.size());
    EXPECT_NEAR (draining.memoryLevel, std::exp (-1.0), 1.0e-4);
}

TEST (OptoModule, MonoRunsOnlyChannelZero)
{
    OptoModule m;
    m.prepare (48000.0);
    auto b = test::sine (4800, 300.0, 0.9, 48000.0);
    double* ptr[1] = {b.data()};
    m.process (ptr, 1, (int) b.size());

    EXPECT_NE (m.stages[0].lastInput, 0.0);
    // State still at zero shows that the second channel's chain never ran.
    EXPECT_EQ (m.stages[1].lastInput, 0.0);
    EXPECT_EQ (m.dcBlockers[1].state, 0.0);
    EXPECT_EQ (m.emphasisShelves[1].z1, 0.0);
    EXPECT_EQ (m.cellInput[1], 0.0);
}

TEST (OptoModule, EmphasisShelfSitsAt2500HzUnlessTheRateIsTiny)
{
    // At the corner a shelf has half its gain in dB.
    for (double rate : {44100.0, 96000.0})
    {
        OptoModule m;
        m.emphasis = 100.0;
        m.prepare (rate);
        StereoBlock b (0);
        m.process (b.data(), 2, 0);
        // Half of the full 12 dB gain is 6, found at the corner for either rate.
        EXPECT_NEAR (biquadResponseDb (m.emphasisShelves[0], 2500.0, rate), 6.0, 0.3) << rate;
        EXPECT_NEAR (biquadResponseDb (m.emphasisShelves[0], 50.0, rate), 0.0, 0.05) << rate;
    }

    OptoModule low;
    low.emphasis = 100.0;
    // Half of this rate is 2000 Hz, below the usual corner, so the corner is held at 0.49 * 4000 =
    // 1960 Hz.
    low.prepare (4000.0);
    StereoBlock b (0);
    low.process (b.data(), 2, 0);
    EXPECT_NEAR (biquadResponseDb (low.emphasisShelves[0], 1960.0, 4000.0), 6.0, 0.3);
}

} // namespace
} // namespace orvane

/*
 * Checks a HarmonicsModule from two sides: what its four bands add up to, and which harmonics the
 * driven stages create. Audio tests set drive, level or character, call reset with the rate,
 * process a block in place and measure magnitudes. Others inspect the state after an empty block,
 * since process also refreshes the meters and crossovers when there are no samples. Tone
 * measurements skip the first half of the block to let the filters settle.
 */
#include "modules/HarmonicsModule.h"
#include "ModuleSignals.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

using test::StereoBlock;

TEST (HarmonicsModule, WithoutDriveTheBandsSumToAFlatAllPass)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        HarmonicsModule m;
        // With no drive the shapers add nothing, so what remains is the crossover network. It may
        // turn the phase, so magnitudes are compared and not samples.
        m.driveAmount = {0.0, 0.0, 0.0, 0.0};
        m.reset (rate);
        StereoBlock b (16384);
        b.left[0] = 1.0;
        b.right[0] = 0.5;
        m.process (b.data(), 2, b.size());

        // 396, 639 and 963 Hz are the default crossovers, where bands with mismatched phases would
        // cancel.
        for (double hz : {30.0, 200.0, 396.0, 500.0, 639.0, 800.0, 963.0, 2000.0, 10000.0, 0.4 * rate})
        {
            EXPECT_NEAR (test::responseDb (b.left, hz, rate), 0.0, 0.01) << rate << " " << hz;
            EXPECT_NEAR (test::responseDb (b.right, hz, rate), test::gainDb (0.5), 0.01) << rate << " " << hz;
        }
    }
}

TEST (HarmonicsModule, QuietBandsGainAlmostNothing)
{
    HarmonicsModule m;
    m.driveAmount = {100.0, 100.0, 100.0, 100.0};
    m.reset (48000.0);
    StereoBlock b (9600);
    // At -80 dB even full drive works on the nearly straight part of the curve. The tone may
    // change by 2 percent, and the second and third harmonics must stay below 1 percent of it.
    b.left = test::sine (9600, 200.0, 1.0e-4, 48000.0);
    b.refresh();
    const auto input = b.left;
    m.process (b.data(), 2, b.size());

    EXPECT_NEAR (test::toneAmplitude (b.left, 200.0, 48000.0, 4800), 1.0e-4, 2.0e-6);
    EXPECT_LT (test::toneAmplitude (b.left, 400.0, 48000.0, 4800), 1.0e-6);
    EXPECT_LT (test::toneAmplitude (b.left, 600.0, 48000.0, 4800), 1.0e-6);
}

// A symmetric stage adds only odd harmonics; character adds even ones.
TEST (HarmonicsModule, CharacterAddsEvenHarmonics)
{
    auto harmonics = [] (double character)
    {
        // A new module for each run keeps filter state from one character setting out of the
        // other.
        HarmonicsModule m;
        m.driveAmount = {80.0, 80.0, 80.0, 80.0};
        m.character = character;
        m.reset (48000.0);
        StereoBlock b (19200);
        // For 150 Hz the second harmonic is 300 Hz and the third 450 Hz, the two amplitudes
        // returned.
        b.left = test::sine (19200, 150.0, 0.5, 48000.0);
        b.refresh();
        m.process (b.data(), 1, b.size());
        return std::pair (test::toneAmplitude (b.left, 300.0, 48000.0, 9600),
                          test::toneAmplitude (b.left, 450.0, 48000.0, 9600));
    };

    const auto [evenSymmetric, oddSymmetric] = harmonics (0.0);
    const auto [evenBiased, oddBiased] = harmonics (60.0);
    EXPECT_GT (oddSymmetric, 1.0e-3);
    // The even harmonic is judged against the odd one, so the limit scales with how hard the stage
    // is driven.
    EXPECT_LT (evenSymmetric, 1.0e-3 * oddSymmetric);
    EXPECT_GT (evenBiased, 0.1 * oddBiased);
}

TEST (HarmonicsModule, BandActivityReadsHarmonicPeaksOnADbScale)
{
    HarmonicsModule m;
    m.reset (48000.0);

    StereoBlock empty (0);
    // The meters start at a value other than zero, so the zeros below prove that the empty block
    // wrote them.
    m.bandActivity = {5.0, 5.0, 5.0, 5.0};
    m.process (empty.data(), 2, 0);
    for (double a : m.bandActivity)
        EXPECT_EQ (a, 0.0);

    // A hot tone high in band 4 lights band 4 far more than band 1.
    m.driveAmount = {70.0, 70.0, 70.0, 70.0};
    StereoBlock b (9600);
    // 5 kHz is far above the top crossover of 963 Hz, so the energy lands in the last band and
    // little leaks into the first.
    b.left = test::sine (9600, 5000.0, 0.8, 48000.0);
    b.right = b.left;
    b.refresh();
    m.process (b.data(), 2, b.size());
    EXPECT_GT (m.bandActivity[3], 10.0);
    EXPECT_LE (m.bandActivity[3], 20.0);
    EXPECT_LT (m.bandActivity[0], m.bandActivity[3] - 5.0);
}

TEST (HarmonicsModule, CrossoversAreLimitedAndSpaced)
{
    struct Case
    {
        std::array<double, 3> requested, effective;
    };
    // Neighbours must be at least a factor of 1.26 apart: 900 pushes 500 up to 1134, which pushes
    // 700 up to 1428.84. In the last case 10 is raised to 20, and 30000 is lowered to 0.45 * 48000
    // = 21600.
    const Case cases[] = {
        {{900.0, 500.0, 700.0}, {900.0, 1134.0, 1.26 * 1134.0}},
        {{396.0, 639.0, 963.0}, {396.0, 639.0, 963.0}},
        {{10.0, 5000.0, 30000.0}, {20.0, 5000.0, 21600.0}},
    };
    for (const auto& c : cases)
    {
        HarmonicsModule m;
        m.reset (48000.0);
        m.crossoverHz = c.requested;
        StereoBlock b (0);
        // The frequencies were changed after reset, so it is this empty call that has to limit
        // them.
        m.process (b.data(), 2, 0);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR (m.crossovers.effectiveHz[i], c.effective[i], 1.0e-9) << c.requested[0] << " " << i;
    }
}

TEST (HarmonicsModule, LevelsAndOutputScaleTheBands)
{
    // Without drive, band 1 at +6 dB lifts lows by 6 dB and leaves highs.
    HarmonicsModule m;
    m.driveAmount = {0.0, 0.0, 0.0, 0.0};
    m.levelDb = {6.0, 0.0, 0.0, 0.0};
    m.outputDb = -3.0;
    m.reset (48000.0);
    StereoBlock b (16384);
    b.left[0] = 1.0;
    m.process (b.data(), 1, b.size());

    // The band level and the output add in dB: 6 - 3 = 3 in the lows, and 0 - 3 = -3 in the highs.
    EXPECT_NEAR (test::responseDb (b.left, 30.0, 48000.0), 3.0, 0.1);
    EXPECT_NEAR (test::responseDb (b.left, 10000.0, 48000.0), -3.0, 0.05);
}

TEST (HarmonicsModule, MonoRunsOnlyChannelZero)
{
    HarmonicsModule m;
    m.reset (48000.0);
    auto v = test::sine (2000, 300.0, 0.5, 48000.0);
    // The array holds one pointer, so with one channel process must not look at a second entry.
    double* ptr[1] = {v.data()};
    m.process (ptr, 1, (int) v.size());

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NE (m.stages[0][k].lastInput, 0.0) << k;
        // Untouched state in channel 1 shows that its stages were skipped, not fed with silence.
        EXPECT_EQ (m.stages[1][k].lastInput, 0.0) << k;
        EXPECT_EQ (m.dcBlockers[1][k].state, 0.0) << k;
    }
    EXPECT_EQ (m.crossovers.midSplit[1].lowPass1.z1, 0.0);
}

TEST (HarmonicsModule, InitRestoresTheFreshSettings)
{
    HarmonicsModule m;
    m.character = 0.0;
    m.driveAmount = {1.0, 2.0, 3.0, 4.0};
    // The effective crossovers are derived values, not settings, yet init must bring them back
    // too.
    m.crossovers.effectiveHz = {1.0, 2.0, 3.0};
    m.init();
    EXPECT_EQ (m.character, 40.0);
    EXPECT_EQ (m.driveAmount, (std::array<double, 4>{30.0, 20.0, 20.0, 35.0}));
    EXPECT_EQ (m.crossovers.effectiveHz, (std::array<double, 3>{396.0, 639.0, 963.0}));
    // No reset has given a rate here, so this is the coefficient a new module starts with.
    EXPECT_EQ (m.dcBlockers[0][0].coefficient, 0.9995);
}

} // namespace
} // namespace orvane

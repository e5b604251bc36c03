/*
 * Plays sine tones and one impulse through the de-esser and compares its reduction meter and the
 * tones left in the output with hand-worked numbers. Settings are written before prepare, and
 * process then rewrites the block in place, so an input that is needed again is copied first. Two
 * helpers find a signal's highest envelope level, which lets a test put the threshold an exact
 * distance below it. Tone amplitudes are read after the first 9600 samples, once filters and
 * envelope have settled.
 */
#include "modules/DeEssModule.h"
#include "ModuleSignals.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

using test::StereoBlock;

constexpr double rate = 48000.0;

StereoBlock sibilance (size_t length, double amplitude)
{
    StereoBlock b (length);
    b.left = test::sine (length, 6390.0, amplitude, rate);
    b.right = b.left;
    // Assigning a new vector can replace the storage, so the pointers have to be taken again
    // before the block is processed.
    b.refresh();
    return b;
}

// The envelope ignores the reduction, so a run with the threshold far down
// gives the envelope's peak level, from which any threshold's reduction follows.
double envelopePeakDb (const StereoBlock& input)
{
    DeEssModule probe;
    probe.thresholdDb = -200.0;
    probe.rangeDb = 1000.0;
    probe.prepare (rate);
    auto b = input;
    probe.process (b.data(), 2, b.size());
    // Undoes the meter's 0.75 dB per dB: a peak of -6 dB is 194 dB over the threshold, reads 145.5
    // and comes back as -6. The range of 1000 dB keeps the reading from being capped.
    return probe.reductionDb / 0.75 - 200.0;
}

// The detector worked out by hand: an RBJ band-pass (q 1.2) and a 0.3 / 60 ms peak envelope.
double referenceEnvelopePeakDb (const std::vector<double>& x, double hz)
{
    const double w = 2.0 * M_PI * hz / rate, alpha = std::sin (w) / (2.0 * 1.2), a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    const double attack = std::exp (-1.0 / (0.3e-3 * rate)), release = std::exp (-1.0 / (60.0e-3 * rate));
    double z1 = 0.0, z2 = 0.0, env = 0.0, peak = 0.0;
    for (double v : x)
    {
        const double y = b0 * v + z1;
        // The band-pass has no b1 term, so v is missing here. This line needs the old z2 and must
        // run before z2 is updated.
        z1 = -a1 * y + z2;
        z2 = b2 * v - a2 * y;
        const double d = std::abs (y);
        // Moves env towards the rectified sample, keeping the attack or release share of the old
        // distance; a sample above env takes the fast attack.
        env = (env - d) * (d > env ? attack : release) + d;
        peak = std::max (peak, env);
    }
    return test::gainDb (peak);
}

TEST (DeEssModule, ReducesFourToOneAboveTheThresholdUpToTheRange)
{
    const auto input = sibilance (4800, 0.5);
    const double peakDb = envelopePeakDb (input);
    ASSERT_NEAR (peakDb, test::gainDb (0.5), 1.5);
    // The detector matches one worked by hand, at the centre and off it, where the band-pass's width shows.
    ASSERT_NEAR (peakDb, referenceEnvelopePeakDb (input.left, 6390.0), 1.0e-9);
    StereoBlock offCentre (4800);
    offCentre.left = offCentre.right = test::sine (4800, 9000.0, 0.5, rate);
    offCentre.refresh();
    ASSERT_NEAR (envelopePeakDb (offCentre), referenceEnvelopePeakDb (offCentre.left, 6390.0), 1.0e-9);

    struct Case
    {
        double overDb, rangeDb, expected;
    };
    // The reduction is 0.75 dB per dB over, with no knee, capped at the range: 13 dB over gives
    // 9.75, while 14 would give 10.5 and reads 10.
    for (const auto& c : {Case{8.0, 10.0, 6.0}, Case{40.0, 10.0, 10.0}, Case{-2.0, 10.0, 0.0}, Case{20.0, 0.0, 0.0}, Case{4.0, 30.0, 3.0}, Case{-0.5, 10.0, 0.0}, Case{0.5, 10.0, 0.375}, Case{1.0, 10.0, 0.75}, Case{14.0, 10.0, 10.0}, Case{13.0, 10.0, 9.75}})
    {
        DeEssModule m;
        m.thresholdDb = peakDb - c.overDb;
        m.rangeDb = c.rangeDb;
        m.prepare (rate);
        auto b = input;
        m.process (b.data(), 2, b.size());
        EXPECT_NEAR (m.reductionDb, c.expected, 1.0e-9) << c.overDb << " " << c.rangeDb;
    }
}

TEST (DeEssModule, BelowTheThresholdTheSplitIsFlat)
{
    DeEssModule m;
    m.thresholdDb = 0.0;
    m.prepare (rate);
    StereoBlock b (16384);
    // An impulse of 0.5 turns the output into the impulse response scaled by 0.5, so a flat split
    // reads -6.02 dB at each frequency, including 4407 Hz, where the two halves meet.
    b.left[0] = 0.5;
    m.process (b.data(), 1, b.size());

    EXPECT_EQ (m.reductionDb, 0.0);
    for (double hz : {50.0, 1000.0, 4407.0, 6390.0, 15000.0})
        EXPECT_NEAR (test::responseDb (b.left, hz, rate), test::gainDb (0.5), 1.0e-6) << hz;
}

TEST (DeEssModule, SplitModeReducesOnlyAboveTheSplit)
{
    DeEssModule m;
    m.thresholdDb = -40.0;
    m.rangeDb = 12.0;
    m.prepare (rate);

    // Loud sibilance holds the envelope; a low tone rides along underneath.
    StereoBlock b (19200);
    const auto ess = test::sine (19200, 15000.0, 0.5, rate);
    const auto low = test::sine (19200, 200.0, 0.3, rate);
    for (size_t n = 0; n < ess.size(); ++n)
        b.left[n] = b.right[n] = ess[n] + low[n];
    m.process (b.data(), 2, b.size());

    ASSERT_NEAR (m.reductionDb, 12.0, 1.0e-9);
    // The 9600 measured samples hold whole cycles of both tones, 40 and 3000, so neither leaks
    // into the other's reading.
    EXPECT_NEAR (test::toneAmplitude (b.left, 200.0, rate, 9600), 0.3, 0.003);
    EXPECT_NEAR (test::gainDb (test::toneAmplitude (b.left, 15000.0, rate, 9600) / 0.5), -12.0, 0.4);
}

// With the reduction held at its range, the split's crossover point (both
// halves -6 dB and in phase) reads (1 + g) / 2.
TEST (DeEssModule, SplitSitsAtTheFrequencyOver1Point45)
{
    struct Case
    {
        double frequencyHz, rangeDb;
    };
    for (const auto& c : {Case{6390.0, 12.0}, Case{8000.0, 6.0}})
    {
        DeEssModule m;
        m.frequencyHz = c.frequencyHz;
        m.thresholdDb = -60.0;
        m.rangeDb = c.rangeDb;
        m.prepare (rate);

        const double splitHz = c.frequencyHz / 1.45;
        StereoBlock b (19200);
        const auto ess = test::sine (19200, 15000.0, 0.5, rate);
        const auto probe = test::sine (19200, splitHz, 0.01, rate);
        for (size_t n = 0; n < ess.size(); ++n)
            b.left[n] = b.right[n] = ess[n] + probe[n];
        m.process (b.data(), 2, b.size());

        ASSERT_NEAR (m.reductionDb, c.rangeDb, 1.0e-9);
        const double g = std::pow (10.0, -c.rangeDb / 20.0);
        // At the split each half passes 0.5 and only the upper one is reduced: with 12 dB, g is
        // 0.251 and the probe reads 0.01 * 1.251 / 2 = 0.00626.
        EXPECT_NEAR (test::toneAmplitude (b.left, splitHz, rate, 9600), 0.01 * (1.0 + g) * 0.5, 1.0e-4) << c.frequencyHz;
    }
}

TEST (DeEssModule, WideModeReducesEverything)
{
    DeEssModule m;
    m.wide = true;
    m.thresholdDb = -40.0;
    m.rangeDb = 12.0;
    m.prepare (rate);
    StereoBlock b (19200);
    const auto ess = test::sine (19200, 6390.0, 0.5, rate);
    const auto low = test::sine (19200, 200.0, 0.3, rate);
    for (size_t n = 0; n < ess.size(); ++n)
        b.left[n] = b.right[n] = ess[n] + low[n];
    m.process (b.data(), 2, b.size());

    EXPECT_NEAR (test::toneAmplitude (b.left, 200.0, rate, 9600), 0.3 * std::pow (10.0, -12.0 / 20.0), 0.003);
    // The splits stood still.
    EXPECT_EQ (m.splits[0].lowPass1.z1, 0.0);
}

TEST (DeEssModule, ListenOutputsTheDetectorBandAtTheOutputGainAndStillMeters)
{
    DeEssModule m;
    m.listen = true;
    m.wide = true; // listen wins
    m.outputDb = -6.0;
    m.thresholdDb = -40.0;
    m.prepare (rate);
    StereoBlock b (19200);
    const auto ess = test::sine (19200, 6390.0, 0.5, rate);
    const auto low = test::sine (19200, 100.0, 0.5, rate);
    for (size_t n = 0; n < ess.size(); ++n)
        b.left[n] = b.right[n] = ess[n] + low[n];
    m.process (b.data(), 2, b.size());

    const double g = std::pow (10.0, -6.0 * 0.05);
    // The band gets the output gain alone, 0.5 * 0.501 = 0.25; taking off the 10 dB on the meter
    // as well would leave 0.079.
    EXPECT_NEAR (test::toneAmplitude (b.left, 6390.0, rate, 9600), 0.5 * g, 0.005);
    EXPECT_LT (test::toneAmplitude (b.left, 100.0, rate, 9600), 0.01);
    EXPECT_NEAR (m.reductionDb, 10.0, 1.0e-9);
}

TEST (DeEssModule, BothChannelsShareOneEnvelope)
{
    DeEssModule m;
    m.wide = true;
    m.thresholdDb = -40.0;
    m.prepare (rate);
    StereoBlock b (19200);
    b.left = test::sine (19200, 6390.0, 0.5, rate);
    // Alone, this tone would settle near -43 dB behind the detector's band-pass, under the
    // threshold, so the 10 dB it loses must come from the left channel's sibilance.
    b.right = test::sine (19200, 200.0, 0.3, rate);
    b.refresh();
    m.process (b.data(), 2, b.size());

    EXPECT_NEAR (test::toneAmplitude (b.right, 200.0, rate, 9600), 0.3 * std::pow (10.0, -10.0 / 20.0), 0.003);
}

TEST (DeEssModule, AnEmptyBlockReadsNoReduction)
{
    DeEssModule m;
    m.thresholdDb = -60.0;
    m.prepare (rate);
    auto b = sibilance (2000, 0.5);
    m.process (b.data(), 2, b.size());
    ASSERT_GT (m.reductionDb, 0.0);
    // The envelope is still high from the last block, so 0 means that no samples were measured,
    // not that the tone has faded.
    m.process (b.data(), 2, 0);
    EXPECT_EQ (m.reductionDb, 0.0);
}

} // namespace
} // namespace orvane

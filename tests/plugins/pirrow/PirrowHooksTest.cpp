/*
 * Holds Pirrow to what it reports, what it feeds its equaliser and what it suggests. The curve and
 * split tests read figures back from the processor, and one test compares a processed block with a
 * SixBandEq filled by hand. Parameters are set by id but read by index: frequency, gain and Q for
 * each band in turn, then the low cut at 18 and the output at 19. The PirrowSprinkle tests start
 * from flatReport, raise or lower chosen bands and compare the suggested values with worked ones.
 */
#include "Pirrow.h"
#include "SprinkleAnalysis.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::setParam;

namespace
{
// Both calls are needed: JUCE's prepareToPlay does not store the rate it is given, and
// getSampleRate returns what setRateAndBufferSizeDetails stored.
void prepareAsHost (OrvaneProcessor& p, double rate, int block)
{
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

// Splits 20 Hz to 20 kHz into 48 equal steps on a log scale, so neighbours differ by a factor of
// 1.155. Band 0 is centred on 21.5 Hz and band 47 on 18.6 kHz.
double bandCentre (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 48.0); }

/** First band index whose centre lies at or above hz. */
int firstBandFrom (double hz)
{
    // 800 Hz gives band 26, centred on 906 Hz. Nothing caps the index, so hz must not exceed the
    // top centre if the result is to index a report.
    int i = 0;
    while (bandCentre (i) < hz)
        ++i;
    return i;
}

// Equal energy everywhere leaves no band standing out. The values are powers, so the tests scale
// them by 10^(dB / 10), not by 10^(dB / 20).
SprinkleReport flatReport()
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (1e-6);
    return r;
}
} // namespace

TEST (PirrowHooks, DefaultCurveIsFlatAndOutputShiftsIt)
{
    Pirrow p;
    EXPECT_TRUE (p.hasResponseCurve());

    for (double hz : {20.0, 39.6, 1000.0, 9630.0, 20000.0})
        EXPECT_NEAR (p.responseDbAt (hz), 0.0, 1e-12) << hz;

    setParam (p, "out", -3.0f);
    for (double hz : {20.0, 500.0, 18000.0})
        EXPECT_NEAR (p.responseDbAt (hz), -3.0, 1e-6) << hz;
}

TEST (PirrowHooks, CurveSumsTheLiveBandsAndTheLowCut)
{
    Pirrow p;
    setParam (p, "g3", 6.0f);
    setParam (p, "q3", 2.0f);
    // Index 6 is f3, the third band's first slot. The curve is read at the stored frequency
    // because a bell reaches its full gain only at its centre.
    EXPECT_NEAR (p.responseDbAt (p.getParamValue (6)), 6.0, 0.01); // neighbours at 0 dB add nothing

    setParam (p, "g3", 0.0f);
    // 10.5 Hz still has to count as off: a working cut there would already take about 0.6 dB at 20
    // Hz, far outside the tolerance.
    setParam (p, "hp", 10.5f);
    EXPECT_NEAR (p.responseDbAt (20.0), 0.0, 1e-12);
    setParam (p, "hp", 100.0f);
    // Two equal second-order sections in series: each loses 3.01 dB at the cutoff and 12.3 dB an
    // octave below, hence 6.02 and 24.6 dB.
    EXPECT_NEAR (p.responseDbAt (p.getParamValue (18)), -6.02, 0.01);
    EXPECT_NEAR (p.responseDbAt (p.getParamValue (18) / 2.0), -24.6, 0.1);

    // The design follows the processor's rate once it has one.
    setParam (p, "hp", 10.0f);
    // 20 kHz lies above this rate's 16 kHz Nyquist limit. A shelf passes half its gain at its own
    // frequency, so 3 dB at 15680 Hz means the design held the shelf at 0.49 * 32000.
    setParam (p, "g6", 6.0f);
    setParam (p, "f6", 20000.0f);
    prepareAsHost (p, 32000.0, 256);
    EXPECT_NEAR (p.responseDbAt (15680.0), 3.0, 1e-6);
}

TEST (PirrowHooks, SplitFrequenciesAreTheSixLiveBandFrequencies)
{
    Pirrow p;
    const double grid[] = {39.6, 396, 639, 963, 3960, 9630};
    const auto split = p.bandSplitFrequencies();
    ASSERT_EQ (split.size(), 6u);
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR (split[k], grid[k], 1e-6 * grid[k]) << k;
    setParam (p, "f4", 2000.0f);
    EXPECT_NEAR (p.bandSplitFrequencies()[3], 2000.0, 0.01);
}

TEST (PirrowHooks, ProcessorFeedsTheEqualiserByPosition)
{
    Pirrow p;
    setParam (p, "g2", -5.0f);
    setParam (p, "q2", 3.0f);
    setParam (p, "g5", 4.0f);
    setParam (p, "hp", 50.0f);
    setParam (p, "out", 1.5f);
    prepareAsHost (p, 44100.0, 128);

    SixBandEq reference;
    reference.sampleRate = 44100.0;
    for (int b = 0; b < 6; ++b)
    {
        // The stored float is widened here instead of reusing the number set above, because the
        // samples are compared for equality and the two may differ in their last bits.
        reference.freqHz[(size_t) b] = (double) p.getParamValue (3 * b);
        reference.gainDb[(size_t) b] = (double) p.getParamValue (3 * b + 1);
        reference.q[(size_t) b] = (double) p.getParamValue (3 * b + 2);
    }
    reference.lowCutHz = (double) p.getParamValue (18);
    reference.outputDb = (double) p.getParamValue (19);
    // Without these checks an id tied to the wrong index could go unnoticed, as processor and
    // reference would read the same wrong slot and agree.
    ASSERT_NEAR (reference.gainDb[1], -5.0, 1e-5);
    ASSERT_NEAR (reference.q[1], 3.0, 1e-5);
    ASSERT_NEAR (reference.gainDb[4], 4.0, 1e-5);
    ASSERT_NEAR (reference.lowCutHz, 50.0, 1e-4);
    ASSERT_NEAR (reference.outputDb, 1.5, 1e-5);

    std::mt19937 rng (11);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    juce::AudioBuffer<double> audio (2, 128);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            audio.setSample (ch, i, (double) d (rng));
    auto expected = audio;

    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    reference.process (expected.getArrayOfWritePointers(), 2, 128);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (audio.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;

    for (size_t m = 0; m < 6; ++m)
        EXPECT_EQ (p.moduleMeters[m].load(), 0.0f);
}

TEST (PirrowSprinkle, FlatReportWorkedNumbers)
{
    Pirrow p;
    const auto list = p.suggestFromSprinkle (flatReport());

    juce::StringArray ids;
    for (const auto& pv : list)
        ids.add (pv.id);
    // The order is part of the expectation: the shelves list Q before gain, the bells gain before
    // Q.
    EXPECT_EQ (ids.joinIntoString (" "), "f1 q1 g1 f2 g2 q2 f3 g3 q3 f4 g4 q4 f5 g5 q5 f6 q6 g6 hp");

    auto s = asMap (list);
    EXPECT_FLOAT_EQ (s["f1"], 80.0f);
    EXPECT_FLOAT_EQ (s["q1"], 0.7f);
    EXPECT_NEAR (s["g1"], 0.0f, 1e-6f);

    // No resonance: the lowest band centre of each range, 0 dB prominence, Q 1.2.
    const double lows[] = {150.0, 500.0, 1200.0, 3500.0};
    for (int b = 2; b <= 5; ++b)
    {
        const auto n = juce::String (b);
        // With all bands level, the first in the range wins. For bell 5 that is band 36 at 3822
        // Hz: a tilt of 3 * log2 (1.911) = 2.80 dB, half of it negated, gives -1.40 dB.
        const auto h = bandCentre (firstBandFrom (lows[b - 2]));
        EXPECT_NEAR (s["f" + n], h, 1e-2) << b;
        EXPECT_FLOAT_EQ (s["q" + n], 1.2f) << b;
        // A flat spectrum only tilts +3 dB per octave above 2 kHz.
        const double tilt = h > 2000.0 ? 3.0 * std::log2 (h / 2000.0) : 0.0;
        EXPECT_NEAR (s["g" + n], -0.5 * tilt, 1e-3) << b;
    }

    EXPECT_FLOAT_EQ (s["f6"], 10000.0f);
    EXPECT_FLOAT_EQ (s["q6"], 0.7f);
    EXPECT_NEAR (s["g6"], -1.5 * std::log2 (5.0), 1e-4); // -3.48 dB
    EXPECT_FLOAT_EQ (s["hp"], 10.0f);
    EXPECT_EQ (s.count ("out"), 0u);
}

TEST (PirrowSprinkle, EachBellSearchesOnlyItsRange)
{
    // At each end of a bell's range: the band just inside it stands 6 dB out,
    // the band just outside it 12 dB; the bell takes the one inside.
    const double ranges[4][2] = {{150.0, 500.0}, {500.0, 1200.0}, {1200.0, 4000.0}, {3500.0, 8000.0}};
    for (int b = 2; b <= 5; ++b)
        for (const bool upper : {false, true})
        {
            SCOPED_TRACE (testing::Message() << "bell " << b << (upper ? " upper end" : " lower end"));
            // For bell 2's upper end, 500 Hz, band 21 (441 Hz) is inside and band 22 (510 Hz)
            // outside. The outside band is the louder, so a range reaching one band too far would
            // pick it. Bells 4 and 5 overlap: band 36 is the top of one and the bottom of the
            // other.
            const int inside = upper ? firstBandFrom (ranges[b - 2][1]) - 1 : firstBandFrom (ranges[b - 2][0]);
            const int outside = upper ? inside + 1 : inside - 1;
            auto report = flatReport();
            report.bandEnergy[(size_t) inside] *= std::pow (10.0, 0.6);
            report.bandEnergy[(size_t) outside] *= std::pow (10.0, 1.2);

            Pirrow p;
            EXPECT_NEAR (asMap (p.suggestFromSprinkle (report))["f" + juce::String (b)], bandCentre (inside), 1e-2);
        }
}

TEST (PirrowSprinkle, ResonanceGivesQThreeAndPullsTheBellDown)
{
    struct Case
    {
        double boostDb;
        float q;
    };
    // Prominence 3 is not above 3; 3.5 and 5 are; 20 drives the gain to its -6 dB floor.
    for (const auto& c : {Case{3.0, 1.2f}, Case{3.5, 3.0f}, Case{5.0, 3.0f}, Case{20.0, 3.0f}})
    {
        auto report = flatReport();
        const int i = firstBandFrom (800.0); // inside bell 3's 500..1200 Hz
        report.bandEnergy[(size_t) i] *= std::pow (10.0, c.boostDb / 10.0);

        Pirrow p;
        auto s = asMap (p.suggestFromSprinkle (report));
        EXPECT_NEAR (s["f3"], bandCentre (i), 1e-2) << c.boostDb;
        EXPECT_FLOAT_EQ (s["q3"], c.q) << c.boostDb;

        const double excess = bandExcessDb (report.bandEnergy, bandCentre (i));
        // At 3 dB the Q stays wide, yet the prominence already adds 1.8 dB of cut. At 20 dB that
        // term alone is 12 dB, twice the floor.
        const double expected = std::max (-6.0, -(0.5 * excess + 0.6 * c.boostDb));
        EXPECT_NEAR (s["g3"], expected, 1e-3) << c.boostDb;
        // Checks the floor again to float precision, since the 1e-3 above would accept a value
        // slightly past it.
        if (c.boostDb == 20.0)
        {
            EXPECT_FLOAT_EQ (s["g3"], -6.0f);
        }
    }
}

TEST (PirrowSprinkle, GainLimitsOfBellsAndShelves)
{
    // A spectrum that falls away below 2 kHz: bells may lift to +4 dB, the shelves to +6 dB.
    auto report = flatReport();
    // Only bands from 120 to 2500 Hz keep their energy; those on both sides drop by 60 dB. That
    // calls for far more lift than is allowed, so the results are the limits themselves.
    for (int i = 0; i < SprinkleReport::numBands; ++i)
        if (bandCentre (i) > 2500.0 || bandCentre (i) < 120.0)
            report.bandEnergy[(size_t) i] = 1e-12;

    Pirrow p;
    auto s = asMap (p.suggestFromSprinkle (report));
    EXPECT_FLOAT_EQ (s["g1"], 6.0f);
    EXPECT_FLOAT_EQ (s["g5"], 4.0f);
    EXPECT_FLOAT_EQ (s["g6"], 6.0f);

    // A loud top end is cut at most by 6 dB on bells and the low shelf, by 4 on the high shelf.
    auto bright = flatReport();
    // The lows under 120 Hz rise along with the top, 40 dB above the middle, which is why the low
    // shelf is cut as well.
    for (int i = 0; i < SprinkleReport::numBands; ++i)
        if (bandCentre (i) > 2500.0 || bandCentre (i) < 120.0)
            bright.bandEnergy[(size_t) i] = 1e-2;
    s = asMap (p.suggestFromSprinkle (bright));
    EXPECT_FLOAT_EQ (s["g1"], -6.0f);
    EXPECT_FLOAT_EQ (s["g5"], -6.0f);
    EXPECT_FLOAT_EQ (s["g6"], -4.0f);
}

TEST (PirrowSprinkle, LowCutChoice)
{
    const auto withLows = [] (double below45Db, double around63Db)
    {
        auto r = flatReport();
        for (int i = 0; i < SprinkleReport::numBands; ++i)
        {
            // The first argument moves centres under 40 Hz, bands 0 to 4; the second moves bands 5
            // to 10, 44 to 91 Hz. The region around 250 Hz stays flat as the level to compare
            // with.
            const double c = bandCentre (i);
            if (c < 40.0)
                r.bandEnergy[(size_t) i] *= std::pow (10.0, below45Db / 10.0);
            else if (c < 100.0)
                r.bandEnergy[(size_t) i] *= std::pow (10.0, around63Db / 10.0);
        }
        return r;
    };

    struct Case
    {
        double below45Db, around63Db;
        float hp;
    };
    const Case cases[] = {
        {0.0, 0.0, 10.0f},   // flat: off
        {6.0, 0.0, 30.0f},   // rumble at 31.5 Hz
        {2.0, 0.0, 10.0f},   // too little to act on
        {6.0, -25.0, 80.0f}, // a thin 63 Hz octave wins over the 31.5 Hz excess
        {0.0, -10.0, 10.0f}, // thinner but not by 18 dB
    };

    // One instance serves all the cases, so a suggestion must depend on its report and not on the
    // calls before it.
    Pirrow p;
    for (const auto& c : cases)
    {
        auto s = asMap (p.suggestFromSprinkle (withLows (c.below45Db, c.around63Db)));
        EXPECT_FLOAT_EQ (s["hp"], c.hp) << c.below45Db << " " << c.around63Db;
    }
}

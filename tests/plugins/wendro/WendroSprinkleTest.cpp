/*
 * Feeds hand-made SprinkleReports to Wendro and checks the macro values it suggests. flatReport is
 * the neutral starting point; a test changes one property, such as dynamics, correlation or a few
 * bands, and reads the suggestion it drives. suggest asks a fresh rack each time, so no result
 * depends on an earlier one. Expected values are either worked out by hand or computed with the
 * same bandExcessDb and findResonance readings, and one test applies a report to a rack to see
 * what it leaves untouched.
 */
#include "SprinkleAnalysis.h"
#include "Wendro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace orvane;

namespace
{
using Suggestions = std::map<juce::String, float>;

// The map sorts by id, so the order of the suggestions is lost here; the order test reads the list
// directly. A missing id makes at() throw, which fails the test.
Suggestions suggest (const SprinkleReport& report)
{
    Wendro rack;
    Suggestions m;
    for (const auto& pv : rack.suggestFromSprinkle (report))
        m[pv.id] = pv.value;
    return m;
}

/** A flat spectrum heard with the given spread between the 95th and 10th percentiles. */
SprinkleReport flatReport (double dynamics)
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (1.0e-6);
    r.loudDb = -12.0;
    // Only the distance between loud and quiet varies, so a test sets the dynamics with a single
    // number.
    r.quietDb = r.loudDb - dynamics;
    r.crestDb = 14.0;
    r.correlation = 0.95;
    return r;
}

// 48 bands spaced evenly in pitch from 20 Hz to 20 kHz, each centre about 1.155 times the one
// before.
double bandCentre (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 48.0); }

/** Raises the bands around 150 Hz until its octave stands excessDb above the reference. */
SprinkleReport lowBump (double excessDb)
{
    auto r = flatReport (8.0);
    double lo = 1.0, hi = 1.0e4;
    // Bisection for the gain k, which works because the octave's reading rises with k. 200 steps
    // are far more than a double can resolve, so lo and hi end up practically equal.
    for (int step = 0; step < 200; ++step)
    {
        // The geometric mean halves the interval in decibels: the first try between 1 and 10000 is
        // 100.
        const auto k = std::sqrt (lo * hi);
        // Every try starts from the unraised bands, so the gains do not pile up.
        auto e = r.bandEnergy;
        // The limits take in bands 12 to 15, with centres from about 121 to 186 Hz.
        for (int i = 0; i < SprinkleReport::numBands; ++i)
            if (bandCentre (i) > 110.0 && bandCentre (i) < 200.0)
                e[(size_t) i] *= k;
        (bandExcessDb (e, 150.0) < excessDb ? lo : hi) = k;
    }
    for (int i = 0; i < SprinkleReport::numBands; ++i)
        if (bandCentre (i) > 110.0 && bandCentre (i) < 200.0)
            r.bandEnergy[(size_t) i] *= lo;
    return r;
}
} // namespace

TEST (WendroSprinkle, SuggestsTheEightMacrosAndTheOutputInOrder)
{
    Wendro rack;
    juce::StringArray ids;
    for (const auto& pv : rack.suggestFromSprinkle (flatReport (12.0)))
        ids.add (pv.id);
    EXPECT_EQ (ids.joinIntoString (" "), "warmth bright compress glue deess glisk width energy out");
}

TEST (WendroSprinkle, DynamicsDriveCompressGlueAndOutput)
{
    struct Case
    {
        double dynamics;
        float compress, glue, out;
    };
    // Over 8 dB of dynamics, compress gains 3 points per dB from 25 and glue 2 from 20: 12 dB
    // gives 37 and 28. At 40 dB they would reach 121 and 84 and are held at 85 and 70. The output
    // fits 0.35 dB per dB, 1.4 at 12 dB, between 0 and 9.
    const Case cases[] = {
        {8.0, 25, 20, 0},
        {28.0, 85, 60, 7},
        {40.0, 85, 70, 9},
        {2.0, 10, 10, 0}, // a dense recording: both at their floors
        {12.0, 37, 28, 1.4f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dynamics);
        const auto s = suggest (flatReport (c.dynamics));
        EXPECT_NEAR (s.at ("compress"), c.compress, 1.0e-4f);
        EXPECT_NEAR (s.at ("glue"), c.glue, 1.0e-4f);
        EXPECT_NEAR (s.at ("out"), c.out, 1.0e-4f);
    }
}

TEST (WendroSprinkle, CorrelationAndCrestThresholdsAreStrict)
{
    struct Case
    {
        double correlation, crest;
        float width, energy;
    };
    // Width is 60 above a correlation of 0.9, 35 above 0.6 and 10 otherwise; energy is 45 below a
    // crest of 12 dB and 20 otherwise. Rows that sit exactly on 0.9, 0.6 and 12.0 show that the
    // limit itself belongs to the lower width and the lower energy.
    const Case cases[] = {
        {0.95, 11.9, 60, 45},
        {0.9, 12.0, 35, 20},
        {0.61, 20.0, 35, 20},
        {0.6, 6.0, 10, 45},
        {-0.5, 12.0, 10, 20},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.correlation);
        auto r = flatReport (8.0);
        r.correlation = c.correlation;
        r.crestDb = c.crest;
        const auto s = suggest (r);
        EXPECT_EQ (s.at ("width"), c.width);
        EXPECT_EQ (s.at ("energy"), c.energy);
    }
}

TEST (WendroSprinkle, LowExcessTakesWarmthDown)
{
    struct Case
    {
        double excess;
        float warmth;
    };
    // Warmth is 30 - 8 x excess, not below 0: 3 dB leaves 6, and 4 dB would give -2 and is
    // clamped.
    const Case cases[] = {{0.0, 30}, {2.0, 14}, {3.0, 6}, {4.0, 0}, {6.0, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.excess);
        const auto r = lowBump (c.excess);
        // Confirms that the search hit its target; otherwise a wrong warmth could come from the
        // report and not from the mapping.
        ASSERT_NEAR (bandExcessDb (r.bandEnergy, 150.0), c.excess, 1.0e-6);
        EXPECT_NEAR (suggest (r).at ("warmth"), c.warmth, 1.0e-4f);
    }
}

TEST (WendroSprinkle, FlatSpectrumTiltSetsBrightnessDeEssAndGlisk)
{
    // A flat spectrum reads as bright: +3 dB per octave above 2 kHz.
    const auto s = suggest (flatReport (8.0));
    EXPECT_NEAR (s.at ("warmth"), 30.0f, 1.0e-4f);
    EXPECT_EQ (s.at ("bright"), 0.0f); // 35 - 8 * 6 clamps at 0
    // 3 kHz lies log2 (1.5) octaves above 2 kHz and reads 1.75 dB over; at 5 points per dB, glisk
    // falls from 25 to about 16.2.
    EXPECT_NEAR (s.at ("glisk"), 25.0f - 15.0f * (float) std::log2 (1.5), 1.0e-3f);
    // 6.5 kHz is 3.25 times 2 kHz and reads 5.1 dB over; at 6 points per dB, de-ess rises from 25
    // to about 55.6. A flat spectrum has no resonance to add to it.
    EXPECT_NEAR (s.at ("deess"), 25.0f + 18.0f * (float) std::log2 (3.25), 1.0e-3f);
}

TEST (WendroSprinkle, ASibilantResonanceRaisesDeEss)
{
    // Lift one band between 4.5 and 8 kHz 1 dB above its neighbours.
    auto r = flatReport (8.0);
    int band = 0;
    // Stops at band 39, about 5.9 kHz, well inside the search range.
    while (bandCentre (band) < 5500.0)
        ++band;
    r.bandEnergy[(size_t) band] *= std::pow (10.0, 0.1);

    double prominence = 0.0;
    findResonance (r.bandEnergy, 4500.0, 8000.0, &prominence);
    ASSERT_NEAR (prominence, 1.0, 1.0e-6);

    const auto e6500 = bandExcessDb (r.bandEnergy, 6500.0);
    const auto expected = std::min (100.0, 25.0 + 8.0 * prominence + 6.0 * std::max (0.0, e6500));
    EXPECT_NEAR (suggest (r).at ("deess"), (float) expected, 1.0e-3f);
    // The 1 dB of prominence alone is worth 8 points, so a rise of 7 leaves some slack.
    EXPECT_GT (expected, suggest (flatReport (8.0)).at ("deess") + 7.0);
}

TEST (WendroSprinkle, ApplyingTheSuggestionsLeavesTheLayerSwitchesAlone)
{
    Wendro rack;
    // Two switches are turned off first, so a suggestion that turned layers back on would show up
    // below.
    for (const auto* id : {"on2", "on5"})
    {
        auto* p = rack.parameters.getParameter (id);
        p->setValueNotifyingHost (0.0f);
    }

    // 28 dB of dynamics gives an output of 7 dB, and a correlation of 0.7 gives the middle width.
    auto report = flatReport (28.0);
    report.correlation = 0.7;
    rack.applySprinkle (report);

    const auto s = suggest (report);
    for (int i = 0; i < Wendro::numMacros; ++i)
        EXPECT_NEAR (rack.getParamValue (i), s.at (rack.getSpec().params[(size_t) i].id), 1.0e-3f) << i;
    EXPECT_NEAR (rack.getParamValue (Wendro::outputIndex), 7.0f, 1.0e-3f);

    const float switches[] = {1, 0, 1, 1, 0, 1};
    for (int k = 0; k < Wendro::numLayers; ++k)
        EXPECT_EQ (rack.getParamValue (Wendro::firstSwitch + k), switches[k]) << k;
}

TEST (WendroSprinkle, DeEssProminenceComesFromInsideTheSibilanceRangeOnly)
{
    // Band 38 (5097 Hz) and band 41 (7848 Hz) are the first and last centres
    // in 4500..8000 Hz. Each stands 1 dB out beside a 3 dB band outside the
    // range: the prominence is 1 - 3 / 6 = 0.5 dB.
    for (const auto& [inside, outside] : {std::pair{38, 37}, std::pair{41, 42}})
    {
        SCOPED_TRACE (inside);
        auto r = flatReport (8.0);
        r.bandEnergy[(size_t) inside] *= std::pow (10.0, 0.1);
        // If the search took in the outer band, that one would stand out by 3 - 1 / 6 = 2.83 dB
        // and add almost 23 points instead of 4. It still counts as a neighbour, which is what
        // halves the inner band's prominence.
        r.bandEnergy[(size_t) outside] *= std::pow (10.0, 0.3);
        const double expected = 25.0 + 8.0 * 0.5 + 6.0 * std::max (0.0, bandExcessDb (r.bandEnergy, 6500.0));
        EXPECT_NEAR (suggest (r).at ("deess"), expected, 1e-4);
    }
}

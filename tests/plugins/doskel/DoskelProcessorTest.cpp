/*
 * Pins down the Doskel spec table and follows parameter values from there into the harmonics
 * module, the meters, the response curve and the sprinkle suggestions. Tests set values by id
 * through setRaw and then prepare or process before they look at the module, which takes its
 * values at those moments; the curve and the split frequencies are read straight from the
 * parameters. driveWithTones supplies a signal and lowExcessReport a scripted analysis. A test
 * that needs a processor builds its own, so no state passes between tests.
 */
#include "Doskel.h"
#include "SprinkleAnalysis.h"

#include "SpecChecks.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace orvane
{
using test::asMap;

namespace
{

// Takes a value in the parameter's own unit and converts it, because setValueNotifyingHost expects
// 0 to 1. A failed ASSERT_NE leaves only this helper: the calling test runs on with the parameter
// unchanged.
void setRaw (OrvaneProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Two channels of a 100 Hz plus 3 kHz tone at 0.4 each, run through processDsp in 512-sample blocks. */
void driveWithTones (Doskel& p, int blocks)
{
    std::vector<double> left (512), right (512);
    double* channels[] = {left.data(), right.data()};

    for (int block = 0; block < blocks; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            // Time counts on across blocks, so the tones have no jump at a block edge; a second
            // call starts again from phase zero.
            const auto t = (double) (block * 512 + i) / 48000.0;
            left[(size_t) i] = right[(size_t) i] = 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * t)
                                                   + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * t);
        }
        p.processDsp (channels, 2, 512);
    }
}

TEST (DoskelSpec, IdentityLayoutAndPresets)
{
    const auto& s = doskel::getSpec();
    // Both calls must return the same object, not an equal copy.
    EXPECT_EQ (&s, &doskel::getSpec());
    test::expectIdentity (s, {"DOSKEL", "doskel", "harmonic enhancer", "anti-aliased harmonics in four bands", DisplayKind::curve, "Crossover|Low|Lo-Mid|Hi-Mid|High|Global", "LOW|LO-MID|HI-MID|HIGH", 0, false, false, false, {0xFFFF7A00, 0xFFFFA63D, 0xFFFFE600, 0xFFD4146A, 0xFF2A1000, 0xFF3A1600}});

    // The row order is the parameter index that other tests pass to getParamValue: 0 to 2 are the
    // crossovers, 3 is "d1", 4 is "l1", 11 is "char" and 12 is "out".
    const test::ParamRow rows[] = {
        {"x1", "X Low", "Hz", 40, 2000, 396, 400, 0, 0},
        {"x2", "X Mid", "Hz", 80, 5000, 639, 800, 0, 0},
        {"x3", "X High", "Hz", 150, 16000, 963, 1500, 0, 0},
        {"d1", "Glisk", "%", 0, 100, 30, 0, 1, 0},
        {"l1", "Level", "dB", -12, 12, 0, 0, 1, 1},
        {"d2", "Glisk", "%", 0, 100, 15, 0, 2, 0},
        {"l2", "Level", "dB", -12, 12, 0, 0, 2, 1},
        {"d3", "Glisk", "%", 0, 100, 20, 0, 3, 0},
        {"l3", "Level", "dB", -12, 12, 0, 0, 3, 1},
        {"d4", "Glisk", "%", 0, 100, 35, 0, 4, 0},
        {"l4", "Level", "dB", -12, 12, 0, 0, 4, 1},
        {"char", "Character", "%", 0, 100, 40, 0, 5, 0},
        {"out", "Output", "dB", -18, 18, 0, 0, 5, 1},
    };
    test::expectParamRows (s, rows);

    test::expectPresetsListedInRange (s,
                                      {
                                          "d1=20 d2=10 d3=15 d4=30 l4=1.5 char=30",
                                          "x1=90 x2=396 x3=3000 d1=55 l1=2 char=80",
                                          "x1=200 x2=1200 x3=5000 d3=50 d4=45 char=15",
                                          "x1=300 x2=2500 x3=8000 d4=60 l4=3 char=50",
                                          "d1=35 d2=35 d3=35 d4=35 char=55",
                                          "x3=6000 d4=70 l4=2 d3=30 char=70",
                                          "x1=396 x2=639 x3=963 d1=33 d2=66 d3=99 d4=36.9 char=69",
                                      });
}

TEST (DoskelProcessor, EveryParameterReachesItsModuleField)
{
    Doskel p;
    const auto& params = p.getSpec().params;

    std::vector<double> expected;
    for (size_t i = 0; i < params.size(); ++i)
    {
        // A distinct in-range value per position.
        const auto fraction = 0.3f + 0.05f * (float) i;
        // The fractions run from 0.3 to 0.9, so parameters with equal ranges still differ: "d1"
        // gets 45 % and "d2" gets 55 %. A drive or level wired to the wrong band therefore shows
        // up.
        setRaw (p, params[i].id.toRawUTF8(), params[i].minValue + fraction * (params[i].maxValue - params[i].minValue));
        // Read back instead of reusing the number passed in, because the trip through 0 to 1 can
        // round it and the comparison below allows only a few units in the last place.
        expected.push_back ((double) p.getParamValue ((int) i));
    }

    p.prepareToPlay (48000.0, 64);
    const auto& h = p.harmonics;
    // Must stay in spec order, with drive and level alternating per band, since entry i is
    // compared with parameter i.
    const double got[] = {h.crossoverHz[0], h.crossoverHz[1], h.crossoverHz[2], h.driveAmount[0], h.levelDb[0], h.driveAmount[1], h.levelDb[1], h.driveAmount[2], h.levelDb[2], h.driveAmount[3], h.levelDb[3], h.character, h.outputDb};

    for (size_t i = 0; i < params.size(); ++i)
        EXPECT_DOUBLE_EQ (got[i], expected[i]) << params[i].id;

    // And again at the start of every block.
    setRaw (p, "out", -6.0f);
    // Silence is enough here: the check looks at the value handed to the module, not at the sound.
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    EXPECT_NEAR (p.harmonics.outputDb, -6.0, 1.0e-5);
}

TEST (DoskelProcessor, MetersShowBandActivityAndLeaveTheOtherSlots)
{
    Doskel p;
    p.prepareToPlay (48000.0, 512);
    // 20 blocks are 10240 samples, about 213 ms at 48 kHz.
    driveWithTones (p, 20);

    // 100 Hz lies in the low band, 3 kHz in the high band; the middle bands carry little.
    EXPECT_GT (p.moduleMeters[0].load(), 5.0f);
    EXPECT_GT (p.moduleMeters[3].load(), 5.0f);
    for (size_t band = 0; band < 4; ++band)
        EXPECT_FLOAT_EQ (p.moduleMeters[band].load(), (float) p.harmonics.bandActivity[band]) << band;
    EXPECT_EQ (p.moduleMeters[4].load(), 0.0f);
    EXPECT_EQ (p.moduleMeters[5].load(), 0.0f);
    EXPECT_EQ (p.getName(), "DOSKEL");
}

TEST (DoskelProcessor, NoDriveAndFlatLevelsOnlyShiftPhase)
{
    Doskel p;
    // The levels are 0 dB by default, so zeroing the four drives is enough for a neutral setting.
    for (auto* id : {"d1", "d2", "d3", "d4"})
        setRaw (p, id, 0.0f);
    p.prepareToPlay (48000.0, 512);

    std::vector<double> x (48000), y;
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) i / 48000.0);
    y = x;
    double* channels[] = {y.data(), y.data()};
    for (int start = 0; start < 48000; start += 512)
    {
        // Processes the mono signal in place, moving the pointer on by 512. The last chunk is
        // shorter: 48000 - 93 * 512 = 384 samples.
        double* chunk[] = {channels[0] + start};
        p.processDsp (chunk, 1, std::min (512, 48000 - start));
    }

    double peak = 0.0;
    // Skips the first half second so that the start-up of the filters does not count. Only the
    // peak is compared, because the phase shift rules out a sample by sample match. At 48 samples
    // per cycle a shifted sine misses its top by at most half a sample, 0.5 * (1 - cos (pi / 48))
    // = 0.0011, well within the tolerance.
    for (size_t i = 24000; i < y.size(); ++i)
        peak = std::max (peak, std::abs (y[i]));
    EXPECT_NEAR (peak, 0.5, 0.005); // the band sum is flat
}

//==============================================================================
TEST (DoskelCurve, StepsAtTheRequestedCrossovers)
{
    Doskel p;
    EXPECT_TRUE (p.hasResponseCurve());
    const auto splits = p.bandSplitFrequencies();
    ASSERT_EQ (splits.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (splits[i], (double) p.getParamValue ((int) i), 1.0e-9);
    // The looser tolerance covers the rounding of the stored defaults, while the loop above
    // compares with the stored values themselves.
    EXPECT_NEAR (splits[0], 396.0, 0.01);
    EXPECT_NEAR (splits[1], 639.0, 0.01);
    EXPECT_NEAR (splits[2], 963.0, 0.01);
    // With every level at its default of 0 dB the curve is exactly flat, at a crossover too.
    for (double hz : {20.0, 396.0, 700.0, 20000.0})
        EXPECT_EQ (p.responseDbAt (hz), 0.0) << hz;

    setRaw (p, "l1", -3.0f);
    setRaw (p, "l2", 2.5f);
    setRaw (p, "l3", 6.0f);
    setRaw (p, "l4", -9.0f);

    // The live crossovers (what a skewed range stores near 396, 639, 963 Hz);
    // a frequency equal to one belongs to the band above.
    const double x1 = p.getParamValue (0), x2 = p.getParamValue (1), x3 = p.getParamValue (2);
    struct Case
    {
        double hz, db;
    };
    // std::nextafter towards zero gives the last double below a crossover, so each step is tested
    // from both sides with nothing in between: just under x1 the curve gives "l1", and at x1 it
    // gives "l2".
    const Case cases[] = {{20.0, -3.0}, {std::nextafter (x1, 0.0), -3.0}, {x1, 2.5}, {std::nextafter (x2, 0.0), 2.5}, {x2, 6.0}, {std::nextafter (x3, 0.0), 6.0}, {x3, -9.0}, {20000.0, -9.0}};
    for (const auto& c : cases)
        EXPECT_NEAR (p.responseDbAt (c.hz), c.db, 1.0e-5) << c.hz;
}

TEST (DoskelCurve, CrossoversOutOfOrderStepOnTheRequestedValuesWhileTheModuleLimitsThem)
{
    Doskel p;
    setRaw (p, "x1", 2000.0f);
    setRaw (p, "x2", 80.0f);
    setRaw (p, "x3", 150.0f);
    setRaw (p, "l1", 1.0f);
    setRaw (p, "l2", 2.0f);
    setRaw (p, "l3", 3.0f);
    setRaw (p, "l4", 4.0f);

    // 100 Hz is above "x2" and "x3" but below "x1" = 2000, and the first band still wins. From
    // 2000 Hz up all three crossovers are passed, so the curve jumps from "l1" to "l4" and the two
    // middle levels never appear.
    EXPECT_NEAR (p.responseDbAt (100.0), 1.0, 1.0e-6);
    EXPECT_NEAR (p.responseDbAt (1999.0), 1.0, 1.0e-6);
    EXPECT_NEAR (p.responseDbAt (2000.0), 4.0, 1.0e-6);
    EXPECT_NEAR (p.responseDbAt (10000.0), 4.0, 1.0e-6);
    EXPECT_EQ (p.bandSplitFrequencies(), (std::vector<double>{2000.0, 80.0, 150.0}));

    p.prepareToPlay (48000.0, 512);
    driveWithTones (p, 1);
    const auto& hz = p.harmonics.crossovers.effectiveHz;
    // The module keeps the first crossover and lifts each later one to 1.26 times the one before:
    // 80 becomes 2000 * 1.26 = 2520, and 150 becomes 2520 * 1.26 = 3175.2.
    EXPECT_NEAR (hz[0], 2000.0, 1.0e-6);
    EXPECT_NEAR (hz[1], 2520.0, 1.0e-6);
    EXPECT_NEAR (hz[2], 1.26 * 2520.0, 1.0e-6);
}

//==============================================================================
/** A flat report whose bands below 63 Hz are raised by excessDb: with "x1" at 80 Hz
    the low band's centre is 40 Hz, whose octave lies wholly in the raised bands
    and away from the 125 Hz..2 kHz reference octaves.
*/
SprinkleReport lowExcessReport (double excessDb, double crestDb = 12.0)
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (1.0e-6);
    for (size_t i = 0; i < 8; ++i) // band 7 ends at 20 * 1000^(8/48) = 63.4 Hz
        r.bandEnergy[i] *= std::pow (10.0, excessDb / 10.0);
    r.crestDb = crestDb;
    return r;
}

TEST (DoskelSprinkle, SuggestsNinePairsInOrder)
{
    Doskel p;
    juce::StringArray ids;
    for (const auto& pv : p.suggestFromSprinkle (lowExcessReport (0.0)))
        ids.add (pv.id);
    // The joined string checks order and count at once. No crossover and no "out" is among the
    // ids, so applying a suggestion has no value to give them.
    EXPECT_EQ (ids.joinIntoString (" "), "d1 l1 d2 l2 d3 l3 d4 l4 char");
}

TEST (DoskelSprinkle, DriveAndLevelFromTheBandExcess)
{
    Doskel p;
    setRaw (p, "x1", 80.0f);

    struct Case
    {
        double excess;
        float drive, level;
    };
    // The expected values follow drive = 25 - 6 * excess, held to 5..80, and level = -0.3 *
    // excess, held to -3..3. An excess of 3 gives 25 - 18 = 7 and -0.9; an excess of -10 gives 85,
    // capped at 80, and 3.
    const Case cases[] = {
        {0.0, 25.0f, 0.0f},
        {3.0, 7.0f, -0.9f},
        {5.0, 5.0f, -1.5f},  // drive floor
        {10.0, 5.0f, -3.0f}, // level floor
        {14.0, 5.0f, -3.0f},
        {-10.0, 80.0f, 3.0f}, // both caps
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.excess);
        const auto report = lowExcessReport (c.excess);
        // Confirms the premise before the suggestions are judged: the low band from 20 to 80 Hz
        // has its centre at sqrt (20 * 80) = 40 Hz, and the report must show the intended excess
        // there.
        ASSERT_NEAR (bandExcessDb (report.bandEnergy, 40.0), c.excess, 1.0e-9);
        auto s = asMap (p.suggestFromSprinkle (report));
        EXPECT_NEAR (s["d1"], c.drive, 1.0e-4);
        EXPECT_NEAR (s["l1"], c.level, 1.0e-4);

        // The flat bands below 2 kHz have no excess; the top band, centred at
        // sqrt (963 * 20000) Hz, gets the 3 dB per octave tilt above 2 kHz.
        EXPECT_NEAR (s["d2"], 25.0f, 1.0e-4);
        EXPECT_NEAR (s["l3"], 0.0f, 1.0e-4);
        // The centre is about 4389 Hz, 1.13 octaves above 2 kHz, so the tilt is about 3.4 dB and
        // the expected level about -1.02 dB.
        const double tilt = 3.0 * std::log2 (std::sqrt (963.0 * 20000.0) / 2000.0);
        EXPECT_NEAR (s["d4"], 5.0f, 1.0e-4); // 25 - 6 * 3.4 is under the floor
        EXPECT_NEAR (s["l4"], -0.3 * tilt, 1.0e-4);
    }
}

TEST (DoskelSprinkle, CharacterFromTheCrest)
{
    Doskel p;
    // The step lies at 14 dB and belongs to the lower side: 14 still gives 35, and 14.01 gives 60.
    const std::pair<double, float> cases[] = {{6.0, 35.0f}, {14.0, 35.0f}, {14.01, 60.0f}, {30.0, 60.0f}};
    for (const auto& [crest, character] : cases)
        EXPECT_EQ (asMap (p.suggestFromSprinkle (lowExcessReport (0.0, crest)))["char"], character) << crest;
}

TEST (DoskelSprinkle, ApplyingASuggestionLeavesCrossoversAndOutput)
{
    Doskel p;
    setRaw (p, "x1", 80.0f);
    setRaw (p, "out", 4.0f);
    // An excess of 3 dB and a crest of 20 dB lead to drive 7, level -0.9 and character 60.
    p.applySprinkle (lowExcessReport (3.0, 20.0));

    EXPECT_NEAR (p.getParamValue (3), 7.0f, 1.0e-3f);
    EXPECT_NEAR (p.getParamValue (4), -0.9f, 1.0e-3f);
    EXPECT_NEAR (p.getParamValue (11), 60.0f, 1.0e-3f);
    // A wider tolerance than for the others, because the skewed crossover range rounds more when
    // it stores 80 Hz.
    EXPECT_NEAR (p.getParamValue (0), 80.0f, 1.0e-2f);
    EXPECT_NEAR (p.getParamValue (12), 4.0f, 1.0e-3f);
}

} // namespace
} // namespace orvane

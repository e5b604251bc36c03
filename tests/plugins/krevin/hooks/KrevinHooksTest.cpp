/*
 * Drives a Krevin processor directly and checks its engine fields, meters, response curve and the
 * settings it suggests from a measured report. Parameters go in through the parameter tree and
 * reach the engine when syncParameters or a prepare runs; processed audio then leaves envelopes
 * and meters behind. The curve tests skip the audio and write the meters by hand, because a band's
 * curve value is its gain minus its meter. The suggestion tests start from a flat report and bend
 * some of its figures, so that expected values can be worked out by hand. Each test builds its own
 * processor, so their order does not matter.
 */
#include "Krevin.h"
#include "SprinkleAnalysis.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::prepareAsHost;
using orvane::test::processInBlocks;
using orvane::test::setParam;

namespace
{
/** White noise through a one-pole high-pass: nearly all energy in band 4. */
juce::AudioBuffer<float> hiss (int numSamples, float gain)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    // The fixed seed repeats the same noise on every run. Standard libraries may turn that seed
    // into different normal values, so tests on this signal should keep loose bounds.
    std::mt19937 rng (42);
    std::normal_distribution<float> noise (0.0f, 1.0f);
    float previous = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = noise (rng);
        // The difference of two independent unit normals has variance 2, so the RMS comes out near
        // 0.71 * gain.
        const float y = gain * 0.5f * (x - previous);
        previous = x;
        audio.setSample (0, i, y);
        audio.setSample (1, i, y);
    }
    return audio;
}

SprinkleReport flatReport (double bandPower)
{
    // The figures are picked for easy sums: loudDb - levelDb is 6, loudDb - quietDb is 12, and a
    // crest of 12 leaves the suggested attacks unscaled.
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (bandPower);
    r.levelDb = -20.0;
    r.loudDb = -14.0;
    r.quietDb = -26.0;
    r.crestDb = 12.0;
    return r;
}

/** Level of a flat spectrum of bandPower between two edges: the bands' power times their count. */
double flatLevel (double bandPower, double lo, double hi)
{
    // The 48 analysis bands are spaced evenly in log frequency over a ratio of 1000, so a range
    // holds 48 * ln (hi / lo) / ln 1000 of them, fractions included. From 20 to 396 Hz that is
    // 20.75 bands, or 13.17 dB above one band: at a power of 1e-6 the level is -46.83 dB.
    return 10.0 * std::log10 (bandPower * 48.0 * std::log (hi / lo) / std::log (1000.0));
}
} // namespace

//==============================================================================
TEST (KrevinHooks, EveryLiveParameterReachesItsEngineField)
{
    Krevin krevin;
    const auto& spec = krevin::getSpec();
    std::map<juce::String, double> set;

    // A distinct value for each, inside its range.
    for (size_t i = 0; i < spec.params.size(); ++i)
    {
        const auto& p = spec.params[i];
        // Fractions run from 1/30 to 25/30, so no value lands on an end of its range. "t1" at
        // index 3 gets -60 + 60 * 4 / 30 = -52. Bands sharing a range still differ, which exposes
        // a field wired to the wrong band.
        const auto v = p.minValue + (p.maxValue - p.minValue) * (float) (i + 1) / 30.0f;
        setParam (krevin, p.id.toRawUTF8(), v);
        // Keeps what the processor reports instead of v, so that rounding on the way through the
        // tree cannot upset the exact comparisons below.
        set[p.id] = (double) krevin.getParamValue ((int) i);
    }

    krevin.syncParameters();
    const auto& e = krevin.engine;

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (e.crossoverHz[(size_t) i], set["x" + juce::String (i + 1)]) << i;

    for (size_t k = 0; k < 4; ++k)
    {
        const auto n = juce::String ((int) k + 1);
        SCOPED_TRACE (k + 1);
        EXPECT_EQ (e.thresholdDb[k], set["t" + n]);
        EXPECT_EQ (e.rangeDb[k], set["rg" + n]);
        EXPECT_EQ (e.attackMs[k], set["a" + n]);
        EXPECT_EQ (e.releaseMs[k], set["r" + n]);
        EXPECT_EQ (e.makeupDb[k], set["g" + n]);
    }

    EXPECT_EQ (e.kneeDb, set["knee"]);
    EXPECT_EQ (e.outputDb, set["out"]);
}

TEST (KrevinHooks, PrepareStoresTheRateAndClearsEveryState)
{
    Krevin krevin;
    prepareAsHost (krevin, 48000.0, 512);
    auto audio = hiss (4096, 0.8f);
    processInBlocks (krevin, audio, 512);
    // Proves that the audio left state behind; without it the zero checks after the second prepare
    // could pass on an engine that had never moved.
    ASSERT_NE (krevin.engine.bandEnvelopes[3].value, 0.0);

    // Changed before the second prepare, with no audio in between, so the kneeDb check shows that
    // prepare takes in the parameters as well.
    setParam (krevin, "knee", 3.0f);
    prepareAsHost (krevin, 44100.0, 256);
    const auto& e = krevin.engine;
    EXPECT_EQ (e.sampleRate, 44100.0);
    EXPECT_EQ (e.kneeDb, 3.0);
    for (const auto& envelope : e.bandEnvelopes)
        EXPECT_EQ (envelope.value, 0.0);
    for (size_t c = 0; c < 2; ++c)
        for (const auto* s : {&e.crossovers.lowBranchAllPass[c], &e.crossovers.highBranchAllPass[c]})
        {
            EXPECT_EQ (s->z1, 0.0);
            EXPECT_EQ (s->z2, 0.0);
        }
}

TEST (KrevinHooks, MorningBirdsongLiftsTheTopBandWhileTheOneBelowCompresses)
{
    Krevin krevin;
    // Programs count from zero, so 3 is the fourth preset, with "rg4" at +6 and "rg3" at -4.
    krevin.setCurrentProgram (3);
    prepareAsHost (krevin, 48000.0, 512);

    // Hiss around -20 dBFS in the upper bands: band 4 is above -36, band 3 above -24.
    auto audio = hiss (24000, 0.3f);
    processInBlocks (krevin, audio, 512);

    EXPECT_LT (krevin.moduleMeters[3].load(), -1.0f); // turned up
    // A lift reads as a negative meter and a cut as a positive one. The ranges bound both: +6 dB
    // allows band 4 no lower than -6, and -4 dB allows band 3 no higher than 4.
    EXPECT_GE (krevin.moduleMeters[3].load(), -6.0f);
    EXPECT_GE (krevin.moduleMeters[2].load(), 0.0f); // turned down, if at all
    EXPECT_LE (krevin.moduleMeters[2].load(), 4.0f);
    EXPECT_GT (krevin.responseDbAt (12000.0), 1.0);  // the curve shows the lift
    EXPECT_EQ (krevin.moduleMeters[4].load(), 0.0f); // only the four band slots are written
    EXPECT_EQ (krevin.moduleMeters[5].load(), 0.0f);
}

//==============================================================================
TEST (KrevinCurve, StepsOverTheFourBandsFromGainsAndMeters)
{
    Krevin krevin;
    EXPECT_TRUE (krevin.hasResponseCurve());

    setParam (krevin, "g1", 1.5f);
    setParam (krevin, "g2", -4.0f);
    setParam (krevin, "g3", 2.5f);
    setParam (krevin, "g4", -1.0f);
    setParam (krevin, "out", 12.0f); // never part of the curve
    // No audio runs here, so the stored values stand in for live gain reduction. The curve should
    // then read 1.5 - 0.5 = 1, -4 - 0 = -4, 2.5 - 1 = 1.5 and -1 + 3 = 2 dB.
    krevin.moduleMeters[0].store (0.5f);
    krevin.moduleMeters[1].store (0.0f);
    krevin.moduleMeters[2].store (1.0f);
    krevin.moduleMeters[3].store (-3.0f); // turned up by 3 dB

    // The live crossovers, as the parameter tree holds them.
    const double x1 = krevin.getParamValue (0), x2 = krevin.getParamValue (1), x3 = krevin.getParamValue (2);
    EXPECT_EQ (krevin.bandSplitFrequencies(), (std::vector<double>{x1, x2, x3}));
    EXPECT_NEAR (x1, 396.0, 1.0e-3);
    EXPECT_NEAR (x2, 639.0, 1.0e-3);
    EXPECT_NEAR (x3, 963.0, 1.0e-3);

    // Indices follow the fixed parameter order: three crossovers, then five per band with the gain
    // last, which puts the gains at 7, 12, 17 and 22.
    const auto g = [&] (int index)
    { return (double) krevin.getParamValue (index); };
    struct Case
    {
        double hz, db;
    };
    // std::nextafter gives the closest double below a split, so each pair pins the edge: just
    // under x1 is still band 1, x1 itself is already band 2.
    const Case cases[] = {
        {20.0, g (7) - 0.5},
        {std::nextafter (x1, 0.0), g (7) - 0.5},
        {x1, g (12)},
        {std::nextafter (x2, 0.0), g (12)},
        {x2, g (17) - 1.0}, // exactly "x2" belongs to band 3
        {x3, g (22) + 3.0}, // -1 dB set, 3 dB lift: +2 dB
        {20000.0, g (22) + 3.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (krevin.responseDbAt (c.hz), c.db, 1.0e-6) << c.hz;
    EXPECT_NEAR (krevin.responseDbAt (20000.0), 2.0, 1.0e-5);
    EXPECT_NEAR (krevin.responseDbAt (20.0), 1.0, 1.0e-5);

    // "x2" now lies above the 963 Hz set for "x3". At 1000 Hz the curve must give band 2's -4 dB
    // although 963 has been passed, and the second split must be reported as set, not pulled down
    // to the third.
    setParam (krevin, "x2", 2000.0f);
    EXPECT_NEAR (krevin.responseDbAt (1000.0), -4.0, 1.0e-5);
    EXPECT_NEAR (krevin.bandSplitFrequencies()[1], 2000.0, 1.0e-2);
}

TEST (KrevinCurve, SilenceAtDefaultsLeavesMetersAndCurveAtZero)
{
    Krevin krevin;
    prepareAsHost (krevin, 48000.0, 512);
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    processInBlocks (krevin, silence, 512);

    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (krevin.moduleMeters[k].load(), 0.0f) << k;
    // One frequency inside each band at the default splits of 396, 639 and 963 Hz. Default gains
    // are 0, so zero meters must give exactly 0 dB.
    for (double hz : {30.0, 500.0, 800.0, 5000.0})
        EXPECT_EQ (krevin.responseDbAt (hz), 0.0) << hz;
}

//==============================================================================
TEST (KrevinSprinkle, TwentyPairsBandByBandOnAFlatSpectrum)
{
    Krevin krevin;
    const auto list = krevin.suggestFromSprinkle (flatReport (1.0e-6));
    juce::StringArray ids;
    for (const auto& pv : list)
        ids.add (pv.id);
    // The order matters as well as the set of ids: each band's five values stay together in
    // parameter order, without crossovers, knee or output.
    EXPECT_EQ (ids.joinIntoString (" "),
               "t1 rg1 a1 r1 g1 t2 rg2 a2 r2 g2 t3 rg3 a3 r3 g3 t4 rg4 a4 r4 g4");

    auto s = asMap (list);
    // Flat bands 1 to 3 sit at the reference: compressed by 3 dB, threshold
    // at band level + (P95 - L) - 4. Band 4's centre, sqrt (963 * 20000) Hz,
    // gets the 3 dB-per-octave tilt above 2 kHz.
    const double edges[] = {20.0, 396.0, 639.0, 963.0, 20000.0};
    for (int k = 1; k <= 3; ++k)
    {
        const auto n = juce::String (k);
        EXPECT_NEAR (s["t" + n], flatLevel (1.0e-6, edges[k - 1], edges[k]) + 6.0 - 4.0, 1.0e-3) << k;
        EXPECT_EQ (s["rg" + n], -3.0f) << k;
    }
    // The same formula as a plain number, so that a mistake in flatLevel shows up too: -46.83 + 6
    // - 4 = -44.83.
    EXPECT_NEAR (s["t1"], -44.8305, 1.0e-3);
    // Band 4's centre is 4388.6 Hz, 1.134 octaves above 2 kHz. The tilt adds 3.40 dB to the basic
    // 3, hence -6.40.
    EXPECT_NEAR (s["rg4"], -(3.0 + 3.0 * std::log2 (std::sqrt (963.0 * 20000.0) / 2000.0)), 1.0e-4);
    EXPECT_NEAR (s["rg4"], -6.401, 1.0e-3);

    for (int k = 1; k <= 4; ++k)
    {
        const auto n = juce::String (k);
        EXPECT_EQ (s["r" + n], 186.0f) << k; // 8 * 12 + 90
        EXPECT_EQ (s["g" + n], 0.0f) << k;
    }
    EXPECT_EQ (s["a1"], 25.0f);
    EXPECT_EQ (s["a4"], 4.0f);
}

TEST (KrevinSprinkle, CrestScalesAttackAndDynamicsSetRelease)
{
    Krevin krevin;
    struct Case
    {
        double crest, dynamics;
        float a1, a2, a3, a4, release;
    };
    // Attacks are 25, 15, 8 and 4 ms times crest / 12, held between 0.5 and 2.5: a crest of 45
    // would give 3.75 and stops at 2.5. Release is 8 * D + 90, held between 60 and 600: D = 80
    // would give 730, D = -10 would give 10.
    const Case cases[] = {
        {30.0, 0.0, 62.5f, 37.5f, 20.0f, 10.0f, 90.0f},
        {45.0, 63.75, 62.5f, 37.5f, 20.0f, 10.0f, 600.0f},
        {12.0, 10.0, 25.0f, 15.0f, 8.0f, 4.0f, 170.0f},
        {6.0, 80.0, 12.5f, 7.5f, 4.0f, 2.0f, 600.0f},
        {-3.0, -10.0, 12.5f, 7.5f, 4.0f, 2.0f, 60.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "crest " << c.crest << " D " << c.dynamics);
        auto report = flatReport (1.0e-6);
        report.crestDb = c.crest;
        // Moves only the quiet end, so loudDb - levelDb keeps its 6 dB while the dynamics change.
        report.quietDb = report.loudDb - c.dynamics;
        auto s = asMap (krevin.suggestFromSprinkle (report));
        EXPECT_FLOAT_EQ (s["a1"], c.a1);
        EXPECT_FLOAT_EQ (s["a2"], c.a2);
        EXPECT_FLOAT_EQ (s["a3"], c.a3);
        EXPECT_FLOAT_EQ (s["a4"], c.a4);
        for (const char* id : {"r1", "r2", "r3", "r4"})
            EXPECT_FLOAT_EQ (s[id], c.release) << id;
    }
}

// With "x1" at 40 Hz band 1's centre is 28.3 Hz, whose octave (20..40 Hz) lies
// in the lowest five analysis bands; lowering those sets band 1's excess.
TEST (KrevinSprinkle, ExcessOfMinusTwoCompressesAndBelowThatExpands)
{
    Krevin krevin;
    setParam (krevin, "x1", 40.0f);
    // The centre below is worked out from 40 Hz, so the processor must hold exactly that value.
    ASSERT_EQ (krevin.getParamValue (0), 40.0f);
    const double centre = std::sqrt (20.0 * 40.0);

    const auto reportWithExcess = [&] (double wantedDb)
    {
        auto r = flatReport (1.0e-6);
        // Nudge the factor until the report's excess is the wanted figure exactly.
        auto factor = std::pow (10.0, wantedDb / 10.0);
        // The choice between compressing and expanding turns at exactly -2 dB, where one rounding
        // step could pick the other side. The factor starts at 10^(wanted / 10), about 0.631 for
        // -2, and moves by one representable double per try. The loop may end without a hit, so
        // callers check the excess themselves.
        for (int tries = 0; tries < 64; ++tries)
        {
            // An octave spans 48 * ln 2 / ln 1000 = 4.8 analysis bands, so five cover it.
            for (size_t i = 0; i < 5; ++i)
                r.bandEnergy[i] = 1.0e-6 * factor;
            const auto e = bandExcessDb (r.bandEnergy, centre);
            if (e == wantedDb)
                break;
            factor = std::nextafter (factor, e < wantedDb ? 2.0 : 0.0);
        }
        return r;
    };

    {
        const auto r = reportWithExcess (-2.0);
        ASSERT_EQ (bandExcessDb (r.bandEnergy, centre), -2.0);
        auto s = asMap (krevin.suggestFromSprinkle (r));
        // At the boundary the cut is still the basic 3 dB; an excess below zero does not shrink
        // it.
        EXPECT_EQ (s["rg1"], -3.0f);
        // Level of 20..40 Hz, plus P95 - L (6 dB), less 4.
        EXPECT_NEAR (s["t1"], flatLevel (1.0e-6, 20.0, 40.0) - 2.0 + 6.0 - 4.0, 1.0e-3);
    }
    {
        const auto r = reportWithExcess (-2.5);
        ASSERT_NEAR (bandExcessDb (r.bandEnergy, centre), -2.5, 1.0e-12);
        auto s = asMap (krevin.suggestFromSprinkle (r));
        EXPECT_FLOAT_EQ (s["rg1"], 1.75f);
        // When expanding, the threshold leaves out the P95 - L term: -53.17 - 2.5 - 4 = -59.67,
        // just above the -60 limit.
        EXPECT_NEAR (s["t1"], flatLevel (1.0e-6, 20.0, 40.0) - 2.5 - 4.0, 1.0e-3);
    }
    {
        // Far below the reference: the boost stops at 6 dB, the threshold at -60.
        auto r = flatReport (1.0e-6);
        // 1e-14 against 1e-6 is 80 dB down, far enough to hit both limits.
        for (size_t i = 0; i < 5; ++i)
            r.bandEnergy[i] = 1.0e-14;
        auto s = asMap (krevin.suggestFromSprinkle (r));
        EXPECT_EQ (s["rg1"], 6.0f);
        EXPECT_EQ (s["t1"], -60.0f);
    }
    {
        // Far above: the cut stops at 10 dB, the threshold at 0.
        auto r = flatReport (1.0e-6);
        // 10 against 1e-6 is 70 dB up, and the band level itself is then above 0 dB.
        for (size_t i = 0; i < 5; ++i)
            r.bandEnergy[i] = 10.0;
        auto s = asMap (krevin.suggestFromSprinkle (r));
        EXPECT_EQ (s["rg1"], -10.0f);
        EXPECT_EQ (s["t1"], 0.0f);
    }
}

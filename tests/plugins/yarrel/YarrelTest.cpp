/*
 * Checks the compressor at four levels: its static spec, the soft-knee formula, the settings
 * suggested from an analysis report, and the running processor. Most expected values are worked
 * out by hand from the rules. The knee formula is also compared with the curve the audio module
 * uses, because the suggested output gain is only right if both agree. The processor tests set
 * parameters, run audio and then compare the module's fields with the published meters.
 */
#include "Yarrel.h"

#include "SpecChecks.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::prepareAsHost;
using orvane::test::processInBlocks;
using orvane::test::setParam;

namespace
{
juce::AudioBuffer<float> sine (int samples, float amplitude)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int i = 0; i < samples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 48000.0f));
    return b;
}

/** A report with level L, crest C, dynamics D (P95 - P10), median and noise. */
SprinkleReport report (double level, double crest, double dynamics, double median = -20.0, double noise = -100.0)
{
    // Loudness percentiles are derived from the level: loud lies 6 dB above it and quiet lies D
    // below loud. With the default median and noise, noise + 6 is -94, so the suggested gate rests
    // on its lower limit.
    SprinkleReport r;
    r.heard = true;
    r.levelDb = level;
    r.crestDb = crest;
    r.loudDb = level + 6.0;
    r.quietDb = r.loudDb - dynamics;
    r.medianDb = median;
    r.noiseDb = noise;
    return r;
}
} // namespace

//==============================================================================
TEST (YarrelSpec, IdentityAndParameterTable)
{
    const auto& s = yarrel::getSpec();
    test::expectIdentity (s, {"YARREL", "yarrel", "vocal compressor", "gate, lift, squeeze, ceiling: one knob does the work", DisplayKind::vu, "Compress|Dynamics|Output", "COMPRESSION|GATE|ENERGY LIFT", 0, false, false, false, {0xFF6A1FE0, 0xFF9D5CFF, 0xFFFF5EC4, 0xFF3CFF9E, 0xFFFFFFFF, 0xFF1D0A3D}});

    // The seventh column gives the value at mid-travel, so the release reaches 150 ms halfway
    // along its range.
    const test::ParamRow rows[] = {
        {"comp", "Compress", "%", 0, 100, 50, 0, 0, 0},
        {"gate", "Gate", "dB", -90, -20, -60, 0, 1, 1},
        {"energy", "Energy", "%", 0, 100, 30, 0, 1, 0},
        {"rel", "Release", "ms", 20, 1000, 120, 150, 1, 0},
        {"ceil", "Ceiling", "dB", -12, 0, -1, 0, 2, 1},
        {"out", "Output", "dB", -18, 18, 0, 0, 2, 1},
    };
    test::expectParamRows (s, rows);
}

TEST (YarrelSpec, PresetsNameKnownParametersInRange)
{
    const auto& s = yarrel::getSpec();
    test::expectPresetsListedInRange (s,
                                      {
                                          "comp=45 energy=25 rel=150",
                                          "comp=65 energy=10 rel=300 gate=-55",
                                          "comp=75 energy=50 rel=80 ceil=-2",
                                          "comp=35 energy=45 rel=90",
                                          "comp=55 energy=20 rel=220 gate=-66",
                                          "comp=85 energy=35 rel=110 ceil=-3",
                                          "comp=63.9 energy=39.6 rel=369 gate=-69 ceil=-3",
                                      },
                                      "out");
}

TEST (YarrelSpec, TriadResonanceSetsItsValuesAndTheOutputBackToZero)
{
    Yarrel y;
    setParam (y, "out", 6.0f);
    y.setCurrentProgram (6);

    // Follows the parameter table's order, not the order in which the preset lists its values. The
    // preset does not name the output, so it returns from 6 to its default of 0.
    const float expected[] = {63.9f, -69.0f, 39.6f, 369.0f, -3.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (y.getParamValue (i), expected[i], 1.0e-4f) << i;
}

//==============================================================================
TEST (YarrelSoftKnee, WorkedNumbers)
{
    struct Case
    {
        double level, threshold, ratio, knee, gain;
    };
    // A ratio of 4 gives a slope of 1/4 - 1 = -0.75. Outside the knee the gain is the slope times
    // the overshoot, so 10 dB over gives -7.5. Inside, the overshoot is replaced by (over +
    // knee/2)^2 / (2 * knee); at 3 dB over that is 36 / 12 = 3, the same as the straight line.
    // With a knee of 0 that division has to be avoided, which the last two rows cover.
    const Case cases[] = {
        {-20, -20, 4, 6, -0.5625}, // inside the knee: -0.75 * 9 / 12
        {-10, -20, 4, 6, -7.5},
        {-30, -20, 4, 6, 0.0},
        {-17, -20, 4, 6, -2.25}, // the knee meets the straight line
        {-23, -20, 4, 6, 0.0},
        {-10, -20, 0.5, 6, 0.0}, // a ratio below 1 counts as 1
        {-20, -20, 0.5, 6, 0.0},
        {-20, -20, 4, 0, 0.0}, // hard knee at the threshold
        {-19, -20, 4, 0, -0.75},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.level) + " " + juce::String (c.ratio) + " " + juce::String (c.knee));
        EXPECT_NEAR (yarrel::softKneeGainDb (c.level, c.threshold, c.ratio, c.knee), c.gain, 1.0e-12);
    }
}

TEST (YarrelSoftKnee, MatchesTheModulesCurveWithASixDbKnee)
{
    // The module takes 1 - 1/ratio where this function takes the ratio; 3.2 becomes 0.6875. Steps
    // of 0.25 are exact in binary, so the sweep lands precisely on the knee's edges at -3 and 3.
    for (double ratio : {2.0, 3.2, 6.0})
        for (double over = -12.0; over <= 12.0; over += 0.25)
            EXPECT_NEAR (yarrel::softKneeGainDb (over - 20.0, -20.0, ratio, 6.0),
                         CompModule::staticCurveDb (over, 1.0 - 1.0 / ratio),
                         1.0e-12)
                << ratio << " " << over;
}

//==============================================================================
TEST (YarrelSprinkle, SixValuesInOrder)
{
    Yarrel y;
    const auto list = y.suggestFromSprinkle (report (-20, 12, 10));
    juce::StringArray ids;
    for (const auto& pv : list)
        ids.add (pv.id);
    EXPECT_EQ (ids.joinIntoString (" "), "comp out gate energy rel ceil");
    // The ceiling comes last and is suggested at -1 dB.
    EXPECT_EQ (list[5].value, -1.0f);
}

TEST (YarrelSprinkle, DynamicsSetCompressionAndRelease)
{
    struct Case
    {
        double dynamics;
        float comp, rel;
    };
    // Compression is 3 * D held within 25 to 75, and release is 80 + 5 * D held within 60 to 400.
    // For D = 14 that gives 42 and 150; for D = 70 the release would be 430 and stops at 400.
    const Case cases[] = {
        {10, 30, 130},
        {0, 25, 80},
        {25, 75, 205},
        {5, 25, 105},
        {14, 42, 150},
        {70, 75, 400},
        {-10, 25, 60}};

    Yarrel y;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dynamics);
        const auto s = asMap (y.suggestFromSprinkle (report (-20, 12, c.dynamics)));
        EXPECT_NEAR (s.at ("comp"), c.comp, 1.0e-4f);
        EXPECT_NEAR (s.at ("rel"), c.rel, 1.0e-4f);
    }
}

TEST (YarrelSprinkle, OutputUndoesPeakCompressionNetOfMakeUp)
{
    struct Case
    {
        double level, crest, dynamics;
        double out;
    };
    // The peak figures equal level plus half the crest: -20 + 6 = -14 and -10 + 10 = 0. Peaks at
    // -14 are 2 dB under the threshold, so the knee term is (3 - 2)^2 / 12 = 1/12, times the slope
    // of 0.6875. The first row therefore comes to about -0.097 dB and the last to about 8.1 dB.
    const Case cases[] = {
        // comp 30: threshold -12, ratio 3.2; peaks at -14 sit 2 dB inside the knee;
        // make-up is 0.3 x 0.515625 dB (-12 dBFS is at the threshold).
        {-20, 12, 10, 0.6875 / 12.0 - 0.3 * 0.515625},
        {-40, 12, 10, -0.3 * 0.515625},                // peaks below the knee
        {-6, 12, 25, 12.0},                            // 24 dB of compression: clamped at +12
        {-10, 20, 10, 0.6875 * 12.0 - 0.3 * 0.515625}, // peaks at 0 dBFS, 12 dB over
    };

    Yarrel y;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_NEAR (asMap (y.suggestFromSprinkle (report (c.level, c.crest, c.dynamics))).at ("out"), c.out, 1.0e-5);
    }
}

TEST (YarrelSprinkle, GateAndEnergyFollowNoiseAndCrest)
{
    struct Case
    {
        double median, noise, crest;
        float gate, energy;
    };
    // The gate opens up a value only if the median is more than 20 dB above the noise; it is then
    // noise + 6, held within -90 to -30. In the third row -34 + 6 = -28 is cut to -30. Energy is
    // 40 below a crest of 12 and 15 from 12 upwards.
    const Case cases[] = {
        {-50, -70, 12, -90, 15},   // P50 - N = 20 exactly: gate left open
        {-40, -70, 11.9, -64, 40}, // N + 6
        {-10, -34, 20, -30, 15},   // upper clamp
        {-20, -120, 5, -90, 40},   // lower clamp
    };

    Yarrel y;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.median) + " " + juce::String (c.noise));
        auto r = report (-20, c.crest, 10, c.median, c.noise);
        const auto s = asMap (y.suggestFromSprinkle (r));
        EXPECT_NEAR (s.at ("gate"), c.gate, 1.0e-4f);
        EXPECT_EQ (s.at ("energy"), c.energy);
    }
}

//==============================================================================
TEST (YarrelProcessor, SilenceClosesTheGateAndNothingElse)
{
    Yarrel y;
    prepareAsHost (y);
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    processInBlocks (y, silence);

    // The gate meter holds the module's target for silence: the full 40 dB.
    EXPECT_EQ (y.moduleMeters[0].load(), 0.0f);
    // Compared exactly, because the meter shows the target and not a smoothed value still on its
    // way there.
    EXPECT_EQ (y.moduleMeters[1].load(), 40.0f);
    EXPECT_EQ (y.moduleMeters[2].load(), 0.0f);
    // This processor uses only the first three slots; the rest must stay at zero.
    for (int slot = 3; slot < OrvaneProcessor::numMeters; ++slot)
        EXPECT_EQ (y.moduleMeters[(size_t) slot].load(), 0.0f) << slot;
    EXPECT_EQ (silence.getMagnitude (0, 4096), 0.0f);
}

TEST (YarrelProcessor, LiveParametersReachTheModuleAndItsMeters)
{
    Yarrel y;
    // Prepared before the parameters move, so the new values have to arrive through block
    // processing.
    prepareAsHost (y);
    setParam (y, "comp", 80.0f);
    setParam (y, "gate", -40.0f);
    setParam (y, "rel", 300.0f);
    setParam (y, "ceil", -6.0f);
    setParam (y, "out", -3.0f);

    auto loud = sine (24000, 0.5f);
    processInBlocks (y, loud);
    EXPECT_DOUBLE_EQ (y.comp.amount, 80.0);
    EXPECT_DOUBLE_EQ (y.comp.gateDb, -40.0);
    // The release range is skewed, and the trip through the normalised value costs some precision,
    // hence a tolerance where the others are compared directly.
    EXPECT_NEAR (y.comp.releaseMs, 300.0, 1.0e-3);
    EXPECT_DOUBLE_EQ (y.comp.ceilingDb, -6.0);
    EXPECT_DOUBLE_EQ (y.comp.outputDb, -3.0);
    EXPECT_FLOAT_EQ (y.moduleMeters[0].load(), (float) y.comp.compressionDb);
    EXPECT_GT (y.moduleMeters[0].load(), 5.0f); // -6 dBFS against a -32 dB threshold

    // A -60 dBFS tone under a -40 dB gate is turned down.
    prepareAsHost (y);
    // An amplitude of 0.001 is 20 dB below the gate. Preparing again just before keeps the loud
    // tone's state from masking the gate's effect.
    auto quiet = sine (24000, 0.001f);
    processInBlocks (y, quiet);
    EXPECT_GT (y.moduleMeters[1].load(), 1.0f);
    EXPECT_FLOAT_EQ (y.moduleMeters[1].load(), (float) y.comp.gateReductionDb);
    EXPECT_GE (y.moduleMeters[2].load(), 0.0f);
}

/*
 * Checks a vocal rider plugin without a host: its spec and presets, the settings it suggests from
 * a measured report, and the meters and audio of a running processor. The suggestion tests turn a
 * median level, a dynamics figure and a noise level into target, range, speed and sensitivity, and
 * check that applying them spares the output gain. The processor test sets parameters after
 * prepareToPlay and runs long enough for the ride to settle before it reads meters and samples.
 */
#include "Vorrin.h"

#include "ProcessorTestKit.h"
#include "SpecChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::setParam;

namespace
{
// The dynamics figure is the distance from loud to quiet, with loud fixed at 6 dB above the
// median. For -18.4 and 9 this gives loud -12.4 and quiet -21.4.
SprinkleReport report (double median, double dynamics, double noise)
{
    SprinkleReport r;
    r.heard = true;
    r.medianDb = median;
    r.loudDb = median + 6.0;
    r.quietDb = r.loudDb - dynamics;
    r.noiseDb = noise;
    return r;
}
} // namespace

TEST (VorrinSpec, IdentityAndParameterTable)
{
    const auto& s = vorrin::getSpec();
    test::expectIdentity (s, {"VORRIN", "vorrin", "vocal rider", "a soft hand on the fader, every word", DisplayKind::rider, "Target|Rider|Output", "", 0, false, false, false, {0xFFFF9AD5, 0xFF9FDCFF, 0xFFFF2D95, 0xFF3A7BFF, 0xFF2A1040, 0xFF2A1440}});

    // The last number goes with the unit, 1 for dB and 0 for %, in line with host texts such as
    // -18.0 dB and 50 %.
    const test::ParamRow rows[] = {
        {"target", "Target", "dB", -40, 0, -18, 0, 0, 1},
        {"range", "Range", "dB", 0, 12, 6, 0, 0, 1},
        {"speed", "Speed", "%", 0, 100, 50, 0, 1, 0},
        {"sens", "Sensitivity", "dB", -80, -20, -50, 0, 1, 1},
        {"out", "Output", "dB", -18, 18, 0, 0, 2, 1},
    };
    test::expectParamRows (s, rows);
}

TEST (VorrinSpec, PresetsNameKnownParametersInRange)
{
    const auto& s = vorrin::getSpec();
    // Also bounds the loop over values: rows with three entries hold a zero in fourth place that
    // is not a preset value and is not read.
    const size_t counts[] = {3, 3, 3, 3, 4, 3, 4};
    // target, range, speed and (where listed) sens, in stored order.
    const float values[7][4] = {
        {-18, 5, 45},
        {-20, 8, 25},
        {-16, 9, 70},
        {-17, 4, 85},
        {-19, 6, 35, -55},
        {-14, 10, 60},
        {-16.9f, 9, 63.9f, -39.6f},
    };
    const char* ids[] = {"target", "range", "speed", "sens"};

    for (size_t k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        ASSERT_EQ (s.presets[k].size(), counts[k]);
        for (size_t i = 0; i < counts[k]; ++i)
        {
            EXPECT_EQ (s.presets[k][i].id, ids[i]);
            EXPECT_EQ (s.presets[k][i].value, values[k][i]);
        }
        for (const auto& pv : s.presets[k])
        {
            const auto index = paramIndex (s, pv.id);
            ASSERT_GE (index, 0) << pv.id;
            EXPECT_NE (pv.id, "out");
            EXPECT_GE (pv.value, s.params[(size_t) index].minValue);
            EXPECT_LE (pv.value, s.params[(size_t) index].maxValue);
        }
    }

    Vorrin v;
    // No preset lists out, so the 5 set here must fall back to the default of 0 when the program
    // loads.
    setParam (v, "out", 5.0f);
    v.setCurrentProgram (6);
    const float expected[] = {-16.9f, 9.0f, 63.9f, -39.6f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (v.getParamValue (i), expected[i], 1.0e-4f) << i;
}

TEST (VorrinSprinkle, WorkedNumbers)
{
    struct Case
    {
        double median, dynamics, noise;
        float target, range, sens;
    };
    // The rows fit these rules: target is the rounded median within -40 to 0, range is half the
    // dynamics within 3 to 12, and sens is the noise plus 8 within -80 to -20. In the second row
    // 30 / 2 = 15 is held at 12, and -60 + 8 gives -52.
    const Case cases[] = {
        {-23.5, 4, -100, -24, 3, -80}, // halves round away from zero; range and sens clamped low
        {-50, 30, -60, -40, 12, -52},
        {2, 20, -10, 0, 10, -20},
        {-18.4, 9, -45, -18, 4.5, -37},
    };

    Vorrin v;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.median);
        const auto list = v.suggestFromSprinkle (report (c.median, c.dynamics, c.noise));
        ASSERT_EQ (list.size(), 4u);
        EXPECT_EQ (list[0].id, "target");
        EXPECT_EQ (list[1].id, "range");
        EXPECT_EQ (list[2].id, "speed");
        EXPECT_EQ (list[3].id, "sens");
        EXPECT_EQ (list[0].value, c.target);
        EXPECT_NEAR (list[1].value, c.range, 1.0e-5f);
        EXPECT_EQ (list[2].value, 50.0f);
        EXPECT_NEAR (list[3].value, c.sens, 1.0e-5f);
    }
}

TEST (VorrinSprinkle, LeavesTheOutputAlone)
{
    Vorrin v;
    setParam (v, "out", -4.0f);
    v.applySprinkle (report (-30, 10, -70));
    EXPECT_NEAR (v.getParamValue (4), -4.0f, 1.0e-4f);
    EXPECT_NEAR (v.getParamValue (0), -30.0f, 1.0e-4f);
    EXPECT_EQ (asMap (v.suggestFromSprinkle (report (-30, 10, -70))).count ("out"), 0u);
}

TEST (VorrinProcessor, PublishesRideGainAndLevelFromLiveParameters)
{
    Vorrin v;
    v.setRateAndBufferSizeDetails (48000.0, 512);
    v.prepareToPlay (48000.0, 512);
    setParam (v, "target", -10.0f);
    setParam (v, "range", 12.0f);
    setParam (v, "speed", 100.0f);
    setParam (v, "out", -6.0f);

    // A steady -30 dB DC level on both channels.
    const auto x = (float) std::sqrt (0.001);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    for (int blockIndex = 0; blockIndex < 940; ++blockIndex) // about 10 s
    {
        // processBlock works in place, so the level is written again before each block; otherwise
        // the gain would be applied to its own output.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), x, 512);
        v.processBlock (audio, midi);
    }

    EXPECT_NEAR (v.rider.targetDb, -10.0, 1.0e-4);
    EXPECT_NEAR (v.moduleMeters[0].load(), 12.0f, 1.0e-2f); // wants +20, limited to the range
    EXPECT_NEAR (v.moduleMeters[1].load(), -30.0f, 1.0e-2f);
    // Ride gain and output gain add up in dB: 12 - 6 = 6, so 0.0316 comes out near 0.0631.
    EXPECT_NEAR (audio.getSample (1, 511), x * std::pow (10.0f, (12.0f - 6.0f) / 20.0f), 1.0e-4f);

    // A re-prepare starts the detector and the ride over.
    v.prepareToPlay (48000.0, 512);
    EXPECT_EQ (v.rider.gainDb, 0.0);
    EXPECT_EQ (v.rider.meanSquare, 0.0);
}

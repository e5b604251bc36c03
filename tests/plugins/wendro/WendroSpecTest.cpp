/*
 * Pins the rack's static description: its identity, parameter table and presets. The tables here
 * are written out by hand and compared with what getSpec returns, so a change to the spec has to
 * be made in both places. Parameter order matters as much as the values, because other code
 * reaches parameters through fixed indices. The last test applies presets to a live rack to see
 * how unnamed parameters behave.
 */
#include "Wendro.h"

#include "SpecChecks.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
// Row order is parameter index order: macros at 0 to 7, switches at 8 to 13, output at 14. The
// eighth column runs from 0 to 4, in step with the five section names in the identity test.
const test::ParamRow rows[] = {
    {"warmth", "Warmth", "%", 0, 100, 30, 0, 0, 0},
    {"bright", "Brightness", "%", 0, 100, 35, 0, 0, 0},
    {"compress", "Compress", "%", 0, 100, 45, 0, 1, 0},
    {"glue", "Glue", "%", 0, 100, 30, 0, 1, 0},
    {"deess", "De-ess", "%", 0, 100, 40, 0, 1, 0},
    {"glisk", "Glisk", "%", 0, 100, 25, 0, 2, 0},
    {"width", "Width", "%", 0, 100, 30, 0, 2, 0},
    {"energy", "Energy", "%", 0, 100, 30, 0, 2, 0},
    {"on1", "EQ", "", 0, 1, 1, 0, 3, 1, "OFF|ON"},
    {"on2", "Comp", "", 0, 1, 1, 0, 3, 1, "OFF|ON"},
    {"on3", "De-ess", "", 0, 1, 1, 0, 3, 1, "OFF|ON"},
    {"on4", "Glisk", "", 0, 1, 1, 0, 3, 1, "OFF|ON"},
    {"on5", "Opto", "", 0, 1, 1, 0, 3, 1, "OFF|ON"},
    {"on6", "Width", "", 0, 1, 1, 0, 3, 1, "OFF|ON"},
    {"out", "Output", "dB", -18, 18, 0, 0, 4, 1},
};

// Gives the column order of presetValues; the two must be changed together.
const char* const macroIds[] = {"warmth", "bright", "compress", "glue", "deess", "glisk", "width", "energy"};

// A negative entry means that the preset does not name that macro. This cannot clash with a real
// value, since macros run from 0 to 100.
const float presetValues[7][8] = {
    {35, 40, 40, 25, 45, 20, 25, -1},
    {70, 15, 60, 50, 30, 30, 15, 10},
    {20, 60, 70, 40, 60, 45, 50, 55},
    {15, 75, 35, 20, 55, 20, 40, 45},
    {45, 45, 50, 55, 40, 35, 35, -1},
    {30, 85, 55, 35, 65, 60, 80, 40},
    {33, 66, 63.9f, 39.6f, 69, 36.9f, 96.3f, 33},
};
} // namespace

TEST (WendroSpec, IdentityPaletteAndLabels)
{
    const auto& s = wendro::getSpec();
    // Both calls must return the same object, so references to the spec can be kept and compared
    // by address.
    EXPECT_EQ (&s, &wendro::getSpec());
    // Layer order: the Glisk layer is labelled with the harmonic enhancer's name.
    test::expectIdentity (s, {"WENDRO", "wendro", "macro rack", "six ORVANE layers, eight macros, zero latency", DisplayKind::rack, "Tone|Dynamics|Colour|Layers|Out", "PIRROW EQ|YARREL COMP|MARNET DE-ESS|DOSKEL|LUNVIK OPTO|JASKOW", 0, false, false, false, {0xFFFFF0C8, 0xFFFFB8D9, 0xFF9B5CFF, 0xFFFF4F7B, 0xFF2A1040, 0xFF24123A}});
}

TEST (WendroSpec, FifteenParametersInTheirFixedOrder)
{
    const auto& s = wendro::getSpec();
    test::expectParamRows (s, rows);

    // Ties the class constants to the table, so inserting a parameter without moving them fails
    // here.
    EXPECT_EQ (paramIndex (s, "on1"), Wendro::firstSwitch);
    EXPECT_EQ (paramIndex (s, "out"), Wendro::outputIndex);
}

TEST (WendroSpec, PresetsNameOnlyTheMacrosWithTheirValues)
{
    const auto& s = wendro::getSpec();

    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        const auto& preset = s.presets[(size_t) k];
        ParamValueList expected;
        // Skips the negative entries, so presets 0 and 4 are expected to hold seven values and the
        // others eight.
        for (int m = 0; m < 8; ++m)
            if (presetValues[k][m] >= 0.0f)
                expected.push_back ({macroIds[m], presetValues[k][m]});

        // Sizes must agree before the loop uses one index for both lists.
        ASSERT_EQ (preset.size(), expected.size());
        for (size_t i = 0; i < preset.size(); ++i)
        {
            EXPECT_EQ (preset[i].id, expected[i].id);
            EXPECT_EQ (preset[i].value, expected[i].value);
            const auto index = paramIndex (s, preset[i].id);
            // Stops here on an unknown id, before the index is used to reach into the parameter
            // table.
            ASSERT_GE (index, 0);
            EXPECT_GE (preset[i].value, s.params[(size_t) index].minValue);
            EXPECT_LE (preset[i].value, s.params[(size_t) index].maxValue);
        }
    }
}

TEST (WendroSpec, ApplyingAPresetDefaultsWhatItDoesNotName)
{
    Wendro rack;
    // JUCE expects a normalised value from 0 to 1, so the plain value is converted first.
    const auto set = [&rack] (const char* id, float value)
    {
        auto* p = rack.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    set ("energy", 90.0f);
    set ("on3", 0.0f);
    set ("out", -6.0f);

    // Preset 0 does not name energy, the switches or the output, so the three values moved above
    // must return to their defaults.
    rack.setCurrentProgram (0);
    EXPECT_FLOAT_EQ (rack.getParamValue (7), 30.0f); // energy back to its default
    for (int k = 0; k < Wendro::numLayers; ++k)
        EXPECT_EQ (rack.getParamValue (Wendro::firstSwitch + k), 1.0f);
    EXPECT_EQ (rack.getParamValue (Wendro::outputIndex), 0.0f);

    rack.setCurrentProgram (6);
    // The values pass through the normalised range and back, hence the small tolerance.
    EXPECT_NEAR (rack.getParamValue (2), 63.9f, 1.0e-4f);
    EXPECT_NEAR (rack.getParamValue (6), 96.3f, 1.0e-4f);
}

/*
 * Compares the Hobrin spec with values written out by hand: identity, parameter table, display
 * texts and the seven presets. The rows table and the spec are walked in parallel by index, so
 * their order is part of what is checked. The last test goes beyond the table and applies a preset
 * to a real processor, to see what happens to parameters the preset does not list.
 */
#include "Hobrin.h"
#include "ParamValueText.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
// One expected parameter. defaultText is what formatParamValue must return for defaultValue, unit
// included.
struct Row
{
    const char* id;
    const char* name;
    const char* unit;
    float minValue, maxValue, defaultValue;
    int group, decimals;
    const char* defaultText;
};

// The position is the parameter index, so "mode" is 3 and "out" is 4. "mode" has three choices and
// therefore the range 0 to 2, and its default shows as a choice name instead of a number.
const Row rows[] = {
    {"amount", "Reduction", "dB", 0.0f, 40.0f, 12.0f, 0, 1, "12.0 dB"},
    {"sens", "Sensitivity", "dB", -6.0f, 12.0f, 3.0f, 1, 1, "3.0 dB"},
    {"smooth", "Smoothing", "%", 0.0f, 100.0f, 50.0f, 1, 0, "50 %"},
    {"mode", "Noise Print", "", 0.0f, 2.0f, 0.0f, 1, 1, "ADAPT"},
    {"out", "Output", "dB", -18.0f, 18.0f, 0.0f, 2, 1, "0.0 dB"},
};
} // namespace

TEST (HobrinSpec, IdentityPaletteAndLayout)
{
    const auto& s = hobrin::getSpec();
    EXPECT_EQ (&s, &hobrin::getSpec());
    EXPECT_EQ (s.displayName, "HOBRIN");
    EXPECT_EQ (s.slug, "hobrin");
    EXPECT_EQ (s.category, "noise suppressor");
    EXPECT_EQ (s.tagline, "spectral hiss and hum cleanup");
    const std::array<uint32_t, 6> palette{0xFFFF3B5C, 0xFFF4F4F4, 0xFF1FD1A1, 0xFFD0103A, 0xFF1B1030, 0xFF0B2E2A};
    EXPECT_EQ (s.palette, palette);
    EXPECT_EQ (s.displayKind, DisplayKind::curve);
    EXPECT_EQ (s.groupNames, juce::StringArray ({"Suppress", "Detector", "Output"}));
    EXPECT_EQ (s.moduleNames, juce::StringArray ({"AVG REDUCTION"}));
    EXPECT_EQ (s.curveBandCount, 0);
    EXPECT_FALSE (s.markerStyle);
    EXPECT_FALSE (s.allowMono);
    EXPECT_FALSE (s.titleFlower);
}

TEST (HobrinSpec, FiveParametersInOrderWithTheirRangesAndTexts)
{
    const auto& s = hobrin::getSpec();
    // Fatal on a wrong count, since the loop would otherwise read past the end of rows.
    ASSERT_EQ (s.params.size(), std::size (rows));

    for (size_t i = 0; i < s.params.size(); ++i)
    {
        const auto& p = s.params[i];
        const auto& r = rows[i];
        SCOPED_TRACE (r.id);
        EXPECT_EQ (p.id, r.id);
        EXPECT_EQ (p.name, r.name);
        EXPECT_EQ (p.unit, r.unit);
        EXPECT_EQ (p.minValue, r.minValue);
        EXPECT_EQ (p.maxValue, r.maxValue);
        EXPECT_EQ (p.defaultValue, r.defaultValue);
        EXPECT_EQ (p.centre, 0.0f);
        EXPECT_EQ (p.group, r.group);
        EXPECT_EQ (p.decimals, r.decimals);
        // Only "mode", at index 3, is a list of choices; the other four are continuous.
        EXPECT_EQ (p.isDiscrete(), i == 3);
        EXPECT_EQ (formatParamValue (p, p.defaultValue), r.defaultText);
    }

    const auto& mode = s.params[3];
    EXPECT_EQ (mode.choices, juce::StringArray ({"ADAPT", "LEARN", "FREEZE"}));
    EXPECT_EQ (formatParamValue (mode, 1.0f), "LEARN");
    EXPECT_EQ (formatParamValue (mode, 2.0f), "FREEZE");
}

TEST (HobrinSpec, NoisePrintParamTakesItsRangeFromTheChoices)
{
    // The highest value is the last choice's index, so four choices give 3. A list of another
    // length than the real one shows that the range is not fixed at 2.
    const auto p = hobrin::makeNoisePrintParam ({"A", "B", "C", "D"});
    EXPECT_EQ (p.id, "mode");
    EXPECT_EQ (p.maxValue, 3.0f);
    EXPECT_EQ (p.defaultValue, 0.0f);
    EXPECT_EQ (p.group, 1);
}

TEST (HobrinSpec, SevenPresetsListAmountSensSmoothInRange)
{
    // Amount, sensitivity and smoothing per preset, in the order of ids below. The fractions are
    // float literals because the values are compared exactly.
    const float expected[7][3] = {{14, 4, 60}, {9, 2, 80}, {20, 5, 40}, {6, 1, 70}, {12, 3, 90}, {24, 6, 55}, {36.9f, 6.39f, 96.3f}};
    const auto& s = hobrin::getSpec();

    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        const auto& preset = s.presets[(size_t) k];
        ASSERT_EQ (preset.size(), 3u);
        const char* ids[] = {"amount", "sens", "smooth"};

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (preset[i].id, ids[i]);
            EXPECT_EQ (preset[i].value, expected[k][i]);
            // Looks the limits up by id, so the range check does not depend on where the parameter
            // stands in the spec.
            const auto& p = s.params[(size_t) paramIndex (s, preset[i].id)];
            EXPECT_GE (preset[i].value, p.minValue);
            EXPECT_LE (preset[i].value, p.maxValue);
        }
    }
}

TEST (HobrinSpec, PresetSevenResetsModeAndOutput)
{
    Hobrin hobrin;
    const auto set = [&] (const char* id, float v)
    {
        auto* param = hobrin.parameters.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    };
    // Both are moved off their defaults first; otherwise the zeros expected at the end would hold
    // even if the preset left them alone.
    set ("mode", 2.0f);
    set ("out", -6.0f);

    // Programs count from 0, so 6 is the seventh. It lists only "amount", "sens" and "smooth", and
    // the unlisted "mode" and "out" must fall back to their defaults.
    hobrin.setCurrentProgram (6);
    EXPECT_NEAR (hobrin.getParamValue (0), 36.9f, 1.0e-4f);
    EXPECT_NEAR (hobrin.getParamValue (1), 6.39f, 1.0e-4f);
    EXPECT_NEAR (hobrin.getParamValue (2), 96.3f, 1.0e-4f);
    EXPECT_EQ (hobrin.getParamValue (3), 0.0f);
    EXPECT_EQ (hobrin.getParamValue (4), 0.0f);
}

/*
 * Pins the data model that describes a plugin: the defaults of fresh specs, the choice-parameter
 * factory, lookup by id, the frequency axis and the preset list. The tests build their own specs
 * or call free functions, so none depends on another having run. Stored values are compared
 * exactly, computed positions mostly with a tolerance.
 */
#include "OrvaneProcessor.h"
#include "ParamValueText.h"
#include "PluginSpec.h"
#include "PresetNames.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

TEST (SpecModel, FreshSpecsHoldTheirDocumentedDefaults)
{
    const ParamSpec p;
    EXPECT_TRUE (p.id.isEmpty());
    EXPECT_EQ (p.minValue, 0.0f);
    EXPECT_EQ (p.maxValue, 1.0f);
    EXPECT_EQ (p.defaultValue, 0.0f);
    EXPECT_EQ (p.decimals, 1);
    EXPECT_FALSE (p.isDiscrete());

    const PluginSpec s;
    EXPECT_EQ (s.displayKind, DisplayKind::curve);
    EXPECT_EQ (s.curveBandCount, 0);
    EXPECT_FALSE (s.markerStyle || s.allowMono || s.titleFlower);
    EXPECT_EQ (s.palette[0], 0u);
}

TEST (SpecModel, ChoiceParamIsAnOnByDefaultSwitchInGroupThree)
{
    // No default is passed to the factory. Two names give the indices 0 to 1, and the default of 1
    // selects the second, ON.
    const auto p = makeChoiceParam ("on1", "EQ", {"OFF", "ON"});
    EXPECT_TRUE (p.isDiscrete());
    EXPECT_EQ (p.minValue, 0.0f);
    EXPECT_EQ (p.maxValue, 1.0f);
    EXPECT_EQ (p.defaultValue, 1.0f);
    EXPECT_EQ (p.group, 3);
    EXPECT_EQ (formatParamValue (p, p.defaultValue), "ON");
}

TEST (SpecModel, ParamIndexMatchesExactIdsOnly)
{
    PluginSpec s;
    s.params = {makeFloatParam ("x1", "A", "", 0, 1, 0, 0, 0, 1),
                makeFloatParam ("x2", "B", "", 0, 1, 0, 0, 0, 1),
                makeFloatParam ("x1", "C", "", 0, 1, 0, 0, 0, 1)};

    EXPECT_EQ (paramIndex (s, "x2"), 1);
    EXPECT_EQ (paramIndex (s, "x1"), 0); // a duplicate gives the first
    // Case, a shorter id and a longer id all miss. A miss is -1, so test the result before using
    // it as an index.
    EXPECT_EQ (paramIndex (s, "X1"), -1);
    EXPECT_EQ (paramIndex (s, "x"), -1);
    EXPECT_EQ (paramIndex (s, "x10"), -1);
    EXPECT_EQ (paramIndex (PluginSpec{}, "x1"), -1);
}

TEST (SpecModel, FreqToPositionIsLogarithmicAndUnclamped)
{
    const juce::Rectangle<float> area (10.0f, 5.0f, 300.0f, 80.0f);
    EXPECT_FLOAT_EQ (freqToPosition (20.0, area), 10.0f);
    EXPECT_FLOAT_EQ (freqToPosition (20000.0, area), 310.0f);
    // sqrt(1000) is half of the three decades from 20 Hz to 20 kHz, so the point lands at 10 + 300
    // / 2 = 160.
    EXPECT_NEAR (freqToPosition (20.0 * std::sqrt (1000.0), area), 160.0f, 1.0e-3f);
    EXPECT_NEAR (freqToPosition (632.46, area), 160.0f, 0.01f);
    // 10 Hz is one octave below the left edge: 10 - 300 * log10(2) / 3 is about -20.
    EXPECT_LT (freqToPosition (10.0, area), 10.0f);
    EXPECT_GT (freqToPosition (40000.0, area), 310.0f);
}

TEST (SpecModel, PresetNamesAreTheFamilysSeven)
{
    const auto& names = presetName();
    ASSERT_EQ (names.size(), 7);
    EXPECT_EQ (names[0], "P1 Forest Rain");
    EXPECT_EQ (names[1], "P2 Deep Sea Breath");
    EXPECT_EQ (names[2], "P3 Canyon Wind");
    EXPECT_EQ (names[3], "P4 Morning Birdsong");
    EXPECT_EQ (names[4], "P5 Tidal Harmony");
    EXPECT_EQ (names[5], "P6 Aurora Glow");
    EXPECT_EQ (names[6], "P7 Triad Resonance");
}

} // namespace
} // namespace orvane

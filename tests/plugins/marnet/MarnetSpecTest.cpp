/*
 * Pins down the plug-in's published description: its identity, parameter table, switch builder and
 * the values of its seven presets. The first tests read the static spec alone, while the preset
 * test applies programs to a live processor and looks values up by parameter id.
 */
#include "Marnet.h"

#include "SpecChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;

namespace
{
const test::ParamRow rows[] = {
    {"freq", "Frequency", "Hz", 4500, 8000, 6390, 0, 0, 0, ""},
    {"thr", "Threshold", "dB", -60, 0, -30, 0, 0, 1, ""},
    {"range", "Range", "dB", 0, 24, 10, 0, 0, 1, ""},
    {"mode", "Mode", "", 0, 1, 0, 0, 1, 1, "SPLIT|WIDE"},
    {"listen", "Listen", "", 0, 1, 0, 0, 1, 1, "OFF|LISTEN"},
    {"out", "Output", "dB", -18, 18, 0, 0, 2, 1, ""},
};

// Turns the id into a position through the processor's own spec, so the tests do not depend on
// parameter order.
float valueOf (const Marnet& p, const char* id) { return p.getParamValue (paramIndex (p.getSpec(), id)); }
} // namespace

TEST (MarnetSpec, IdentityAndLayout)
{
    const auto& s = marnet::getSpec();
    test::expectIdentity (s, {"MARNET", "marnet", "de-esser", "takes the sting out of S, T and SH", DisplayKind::curve, "Sibilance|Mode|Output", "REDUCTION", 0, false, true, false, {0xFFFFD400, 0xFFFFF27A, 0xFFFF2D95, 0xFF2A9DFF, 0xFF2A2400, 0xFF2E2A05}});
}

TEST (MarnetSpec, ParameterTable)
{
    test::expectParamRows (marnet::getSpec(), rows);
}

TEST (MarnetSpec, SwitchBuilder)
{
    // The value of a switch is the index of its choice, so three texts give the range 0..2 and the
    // first is the default.
    const auto p = marnet::makeSwitchParam ("x", "X", {"A", "B", "C"});
    EXPECT_TRUE (p.isDiscrete());
    EXPECT_EQ (p.unit, "");
    EXPECT_EQ (p.minValue, 0.0f);
    EXPECT_EQ (p.maxValue, 2.0f);
    EXPECT_EQ (p.defaultValue, 0.0f);
    EXPECT_EQ (p.group, 1);
    EXPECT_EQ (p.decimals, 1);
}

TEST (MarnetPresets, ValuesModeAndListen)
{
    struct Expected
    {
        float freq, thr, range, mode;
    };
    const Expected expected[7] = {
        {6000, -32, 8, 0},
        {5200, -36, 6, 0},
        {7200, -28, 14, 0},
        {7800, -34, 9, 0},
        {5800, -30, 10, 1},
        {6800, -40, 5, 0},
        {6390, -36.9f, 9.63f, 0},
    };

    Marnet p;
    auto* listen = p.parameters.getParameter ("listen");
    auto* out = p.parameters.getParameter ("out");

    // Visit WIDE before others so each later preset must bring SPLIT back.
    for (int k : {4, 0, 4, 1, 2, 4, 3, 5, 6})
    {
        SCOPED_TRACE (k);
        // Moves LISTEN and the output away from their defaults before each program change, so the
        // zeros checked below must come from the preset and not from an untouched parameter.
        listen->setValueNotifyingHost (1.0f);
        out->setValueNotifyingHost (0.9f);
        p.setCurrentProgram (k);
        const auto& e = expected[k];
        EXPECT_NEAR (valueOf (p, "freq"), e.freq, 1e-3f);
        EXPECT_NEAR (valueOf (p, "thr"), e.thr, 1e-4f);
        EXPECT_NEAR (valueOf (p, "range"), e.range, 1e-4f);
        EXPECT_EQ (valueOf (p, "mode"), e.mode);
        EXPECT_EQ (valueOf (p, "listen"), 0.0f);
        EXPECT_EQ (valueOf (p, "out"), 0.0f);
    }
}

/*
 * Checks a six-band equaliser plugin from two sides: its static description (identity, parameter
 * table, preset contents) and the values a live processor holds after a program change. The row
 * table is shared: one test compares it with the spec, and the preset tests take from it the
 * defaults they expect for parameters a preset leaves alone. Values are looked up by id through
 * the spec, except in the loop that relies on each band filling three consecutive rows.
 */
#include "Pirrow.h"

#include "SpecChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;

namespace
{
// The sixth column is the default, read later as def. The seventh is zero for gains; for the band
// frequencies it is the geometric mean of the range, for example sqrt(20 * 1000) = 141.42. The
// eighth runs from 0 to 6, like the seven names in the layout string.
const test::ParamRow rows[] = {
    {"f1", "Freq", "Hz", 20, 1000, 39.6f, 141.42136f, 0, 0},
    {"g1", "Gain", "dB", -18, 18, 0, 0, 0, 1},
    {"q1", "Q", "", 0.2f, 8, 0.7f, 1.2f, 0, 2},
    {"f2", "Freq", "Hz", 40, 8000, 396, 565.68542f, 1, 0},
    {"g2", "Gain", "dB", -18, 18, 0, 0, 1, 1},
    {"q2", "Q", "", 0.2f, 8, 1, 1.2f, 1, 2},
    {"f3", "Freq", "Hz", 40, 8000, 639, 565.68542f, 2, 0},
    {"g3", "Gain", "dB", -18, 18, 0, 0, 2, 1},
    {"q3", "Q", "", 0.2f, 8, 1, 1.2f, 2, 2},
    {"f4", "Freq", "Hz", 40, 8000, 963, 565.68542f, 3, 0},
    {"g4", "Gain", "dB", -18, 18, 0, 0, 3, 1},
    {"q4", "Q", "", 0.2f, 8, 1, 1.2f, 3, 2},
    {"f5", "Freq", "Hz", 200, 20000, 3960, 2000, 4, 0},
    {"g5", "Gain", "dB", -18, 18, 0, 0, 4, 1},
    {"q5", "Q", "", 0.2f, 8, 1, 1.2f, 4, 2},
    {"f6", "Freq", "Hz", 1000, 20000, 9630, 4472.1357f, 5, 0},
    {"g6", "Gain", "dB", -18, 18, 0, 0, 5, 1},
    {"q6", "Q", "", 0.2f, 8, 0.7f, 1.2f, 5, 2},
    {"hp", "Low Cut", "Hz", 10, 500, 10, 60, 6, 0},
    {"out", "Output", "dB", -18, 18, 0, 0, 6, 1},
};

float valueOf (const Pirrow& p, const char* id) { return p.getParamValue (paramIndex (p.getSpec(), id)); }
} // namespace

TEST (PirrowSpec, IdentityAndLayout)
{
    const auto& s = pirrow::getSpec();
    test::expectIdentity (s, {"PIRROW", "pirrow", "six-band equaliser", "juicy bells on the 3-6-9 grid", DisplayKind::curve, "Low Shelf|Bell 2|Bell 3|Bell 4|Bell 5|High Shelf|Global", "", 0, false, true, false, {0xFFFF4F7B, 0xFF3ED16B, 0xFF1B1030, 0xFF1A7A34, 0xFF1B1030, 0xFF2A0D18}});
}

TEST (PirrowSpec, ParameterTable)
{
    test::expectParamRows (pirrow::getSpec(), rows);
}

TEST (PirrowSpec, PresetsNameOnlyKnownIds)
{
    const auto& s = pirrow::getSpec();
    const size_t sizes[] = {5, 5, 6, 6, 5, 5, 9};

    for (size_t k = 0; k < 7; ++k)
    {
        EXPECT_EQ (s.presets[k].size(), sizes[k]) << k;
        for (const auto& entry : s.presets[k])
            EXPECT_GE (paramIndex (s, entry.id), 0) << k << " " << entry.id;
    }
}

TEST (PirrowPresets, DeepSeaBreathMovesOnlyTheLowShelf)
{
    Pirrow p;
    p.setCurrentProgram (6); // start elsewhere so defaults must come back
    p.setCurrentProgram (1);

    for (const auto& r : rows)
    {
        float expected = r.def;
        // Five parameters differ from their defaults, which agrees with sizes[1] above; the others
        // must be back at theirs after program 6.
        if (juce::String (r.id) == "f1")
            expected = 60.0f;
        else if (juce::String (r.id) == "g1")
            expected = 4.0f;
        else if (juce::String (r.id) == "g2")
            expected = -3.0f;
        else if (juce::String (r.id) == "g5")
            expected = -1.5f;
        else if (juce::String (r.id) == "g6")
            expected = -2.0f;
        // Values pass through the normalised host range, so allow float rounding.
        EXPECT_NEAR (valueOf (p, r.id), expected, 1e-6f * std::abs (expected) + 1e-4f) << r.id;
    }
}

TEST (PirrowPresets, TriadResonanceClampsTheOutOfRangeQ)
{
    Pirrow p;
    p.setCurrentProgram (6);
    EXPECT_NEAR (valueOf (p, "g2"), 3.0f, 1e-4f);
    EXPECT_NEAR (valueOf (p, "g3"), 6.0f, 1e-4f);
    EXPECT_NEAR (valueOf (p, "g4"), 9.0f, 1e-4f);
    EXPECT_NEAR (valueOf (p, "q2"), 3.96f, 1e-4f);
    EXPECT_NEAR (valueOf (p, "q3"), 6.39f, 1e-4f);
    EXPECT_FLOAT_EQ (valueOf (p, "q4"), 8.0f); // 9.63 lies above the range
    EXPECT_NEAR (valueOf (p, "hp"), 36.9f, 1e-4f);

    // Band rows come in threes, so 3 * b is the frequency of a band, for example 9 for f4. This
    // preset must leave all six at their defaults.
    for (int b = 0; b < 6; ++b)
        EXPECT_NEAR (p.getParamValue (3 * b), rows[3 * b].def, 1e-6f * rows[3 * b].def) << b;
}

TEST (PirrowPresets, LowCutSwitchedOnByFiveOfSeven)
{
    const float lowCut[] = {40, 10, 90, 120, 30, 10, 36.9f};
    Pirrow p;

    for (int k = 0; k < 7; ++k)
    {
        // One instance steps through the programs, so the 10 at index 1 also proves that the 40
        // left by index 0 is gone.
        p.setCurrentProgram (k);
        EXPECT_NEAR (valueOf (p, "hp"), lowCut[k], 1e-4f) << k;
        EXPECT_EQ (valueOf (p, "hp") > 10.5f, lowCut[k] > 10.5f) << k;
        EXPECT_FLOAT_EQ (valueOf (p, "out"), 0.0f) << k;
    }
}

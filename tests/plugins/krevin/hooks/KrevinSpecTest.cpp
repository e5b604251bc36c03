/*
 * Pins the static description of the Krevin plugin: its identity, its parameter table and its
 * seven presets. The tests read the one object that krevin::getSpec returns and compare it with
 * tables written out here, so a changed default, range or preset must be changed here as well.
 * Presets hold just some of the parameters; valueIn fills the gaps with the defaults. One test
 * checks rules that hold across the presets, such as ranges and duplicates, and the others compare
 * stored values and their order.
 */
#include "Krevin.h"

#include "SpecChecks.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace orvane;

namespace
{
// Row order is index order, and other tests reach parameters by bare index, such as 7 for "g1" or
// 4 for "rg1", so inserting a row shifts them. The last two columns are the group, 0 to 5 for the
// six section names, and the number of decimals shown.
const test::ParamRow rows[] = {
    {"x1", "X Low", "Hz", 40, 2000, 396, 400, 0, 0},
    {"x2", "X Mid", "Hz", 80, 5000, 639, 800, 0, 0},
    {"x3", "X High", "Hz", 150, 16000, 963, 1500, 0, 0},
    {"t1", "Thresh", "dB", -60, 0, -24, 0, 1, 1},
    {"rg1", "Range", "dB", -24, 24, -6, 0, 1, 1},
    {"a1", "Attack", "ms", 0.1f, 200, 25, 15, 1, 1},
    {"r1", "Release", "ms", 10, 2000, 250, 200, 1, 0},
    {"g1", "Gain", "dB", -12, 12, 0, 0, 1, 1},
    {"t2", "Thresh", "dB", -60, 0, -24, 0, 2, 1},
    {"rg2", "Range", "dB", -24, 24, -6, 0, 2, 1},
    {"a2", "Attack", "ms", 0.1f, 200, 15, 15, 2, 1},
    {"r2", "Release", "ms", 10, 2000, 160, 200, 2, 0},
    {"g2", "Gain", "dB", -12, 12, 0, 0, 2, 1},
    {"t3", "Thresh", "dB", -60, 0, -24, 0, 3, 1},
    {"rg3", "Range", "dB", -24, 24, -6, 0, 3, 1},
    {"a3", "Attack", "ms", 0.1f, 200, 8, 15, 3, 1},
    {"r3", "Release", "ms", 10, 2000, 110, 200, 3, 0},
    {"g3", "Gain", "dB", -12, 12, 0, 0, 3, 1},
    {"t4", "Thresh", "dB", -60, 0, -24, 0, 4, 1},
    {"rg4", "Range", "dB", -24, 24, -6, 0, 4, 1},
    {"a4", "Attack", "ms", 0.1f, 200, 4, 15, 4, 1},
    {"r4", "Release", "ms", 10, 2000, 70, 200, 4, 0},
    {"g4", "Gain", "dB", -12, 12, 0, 0, 4, 1},
    {"knee", "Knee", "dB", 0, 24, 8, 0, 5, 1},
    {"out", "Output", "dB", -18, 18, 0, 0, 5, 1},
};

// Takes the first entry with this id, or the default when the preset does not list it. The id must
// belong to spec, because the fallback uses the found index as it comes.
float valueIn (const ParamValueList& preset, const PluginSpec& spec, const char* id)
{
    for (const auto& pv : preset)
        if (pv.id == id)
            return pv.value;
    return spec.params[(size_t) paramIndex (spec, id)].defaultValue;
}
} // namespace

TEST (KrevinSpec, IdentityAndLayout)
{
    const auto& s = krevin::getSpec();
    // Compares addresses: both calls must return the same object, not equal copies.
    EXPECT_EQ (&s, &krevin::getSpec());
    test::expectIdentity (s, {"KREVIN", "krevin", "four-band dynamics", "range down to compress, range up to expand", DisplayKind::curve, "Crossover|Low|Lo-Mid|Hi-Mid|High|Global", "LOW|LO-MID|HI-MID|HIGH", 4, false, false, false, {0xFF57C22A, 0xFFA6E84A, 0xFFFF2D95, 0xFF1B6B2A, 0xFF10240A, 0xFF0F2D1A}});
}

TEST (KrevinSpec, TwentyFiveParametersInTheirFixedOrder)
{
    const auto& s = krevin::getSpec();
    test::expectParamRows (s, rows);
}

TEST (KrevinSpec, PresetsNameKnownParametersInsideTheirRanges)
{
    const auto& s = krevin::getSpec();
    // Entries per preset. An added or dropped entry fails here even when its value is in range.
    const size_t sizes[] = {5, 8, 8, 8, 7, 8, 17};

    for (size_t k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k + 1);
        const auto& preset = s.presets[k];
        EXPECT_EQ (preset.size(), sizes[k]);
        std::set<juce::String> seen;
        bool expands = false;

        for (const auto& pv : preset)
        {
            const auto index = paramIndex (s, pv.id);
            // An assertion that stops the test, since the index is used to reach into params on
            // the next line.
            ASSERT_GE (index, 0) << pv.id;
            const auto& p = s.params[(size_t) index];
            // insert reports false in second when the id was already there, so a parameter listed
            // twice fails.
            EXPECT_TRUE (seen.insert (pv.id).second) << pv.id;
            EXPECT_GE (pv.value, p.minValue) << pv.id;
            EXPECT_LE (pv.value, p.maxValue) << pv.id;
            // A positive range is what makes a band expand. One such band is enough to mark the
            // preset.
            expands = expands || (pv.id.startsWith ("rg") && pv.value > 0.0f);
        }

        // Holds both ways: presets 1 to 3 must have no positive range, presets 4 to 7 at least
        // one.
        EXPECT_EQ (expands, k >= 3);
    }
}

TEST (KrevinSpec, PresetWorkedValues)
{
    const auto& s = krevin::getSpec();

    // Preset 4 lifts band 4 by up to 6 dB above -36 dBFS while band 3 keeps compressing.
    const auto& birdsong = s.presets[3];
    EXPECT_EQ (valueIn (birdsong, s, "rg4"), 6.0f);
    EXPECT_EQ (valueIn (birdsong, s, "t4"), -36.0f);
    EXPECT_EQ (valueIn (birdsong, s, "rg3"), -4.0f);

    // Preset 3: fast upper attacks, default upper releases.
    const auto& canyon = s.presets[2];
    EXPECT_EQ (valueIn (canyon, s, "a3"), 1.0f);
    EXPECT_EQ (valueIn (canyon, s, "a4"), 0.5f);
    // The preset lists no releases, so these two values come from the defaults through valueIn.
    EXPECT_EQ (valueIn (canyon, s, "r3"), 110.0f);
    EXPECT_EQ (valueIn (canyon, s, "r4"), 70.0f);

    // The first value of every list, in stored order.
    const char* firstIds[] = {"rg1", "x1", "x1", "x1", "rg1", "x1", "x1"};
    const float firstValues[] = {-4, 90, 200, 300, -3, 150, 396};
    for (size_t k = 0; k < 7; ++k)
    {
        EXPECT_EQ (s.presets[k].front().id, firstIds[k]) << k;
        EXPECT_EQ (s.presets[k].front().value, firstValues[k]) << k;
    }
    EXPECT_EQ (s.presets[6].back().id, "knee");
    EXPECT_EQ (s.presets[6].back().value, 9.0f);
}

TEST (KrevinSpec, PresetListsInStoredOrder)
{
    using List = std::vector<std::pair<const char*, float>>;
    // The full contents, compared position by position, so reordering entries fails even if the
    // resulting sound is the same. The lengths must agree with the sizes in the range test above.
    const List expected[] = {
        {{"rg1", -4}, {"rg2", -3}, {"rg3", -3}, {"rg4", -2}, {"t4", -30}},
        {{"x1", 90}, {"x2", 396}, {"x3", 3000}, {"rg1", -8}, {"t1", -28}, {"a1", 40}, {"r1", 500}, {"g1", 3}},
        {{"x1", 200}, {"x2", 1500}, {"x3", 6000}, {"rg3", -9}, {"t3", -30}, {"rg4", -6}, {"a3", 1}, {"a4", 0.5f}},
        {{"x1", 300}, {"x2", 2500}, {"x3", 9000}, {"rg4", 6}, {"t4", -36}, {"rg3", -4}, {"a4", 2}, {"r4", 60}},
        {{"rg1", -3}, {"rg2", 3}, {"rg3", 3}, {"rg4", -3}, {"t2", -34}, {"t3", -34}, {"knee", 14}},
        {{"x1", 150}, {"x2", 800}, {"x3", 7000}, {"rg4", 9}, {"t4", -40}, {"g4", 1.5f}, {"rg1", -5}, {"knee", 16}},
        {{"x1", 396}, {"x2", 639}, {"x3", 963}, {"rg1", -3}, {"rg2", -6}, {"rg3", -9}, {"rg4", 3}, {"t1", -21}, {"t2", -24}, {"t3", -27}, {"a1", 9}, {"a2", 6}, {"a3", 3}, {"r1", 369}, {"r2", 369}, {"r3", 369}, {"knee", 9}},
    };

    const auto& s = krevin::getSpec();
    for (size_t k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k + 1);
        // Stops before the inner loop, which would otherwise read past the end of a shorter stored
        // list.
        ASSERT_EQ (s.presets[k].size(), expected[k].size());
        for (size_t i = 0; i < expected[k].size(); ++i)
        {
            EXPECT_EQ (s.presets[k][i].id, expected[k][i].first) << i;
            EXPECT_EQ (s.presets[k][i].value, expected[k][i].second) << expected[k][i].first;
        }
    }
}

#pragma once

// Checks on a plug-in's static description shared by the plug-ins' tests.
#include "PluginSpec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

namespace orvane::test
{

/** Preset k lists exactly listed[k] ("id=value id=value ..." in its order);
    each id names a parameter and each value lies in that parameter's range.
    neverSet, if given, is an id no preset may carry (the output level, say). */
inline void expectPresetsListedInRange (const PluginSpec& s,
                                        const std::array<const char*, PluginSpec::numPresets>& listed,
                                        const char* neverSet = nullptr)
{
    for (size_t k = 0; k < listed.size(); ++k)
    {
        SCOPED_TRACE ("preset " + juce::String ((int) k + 1));
        const auto& preset = s.presets[k];
        EXPECT_EQ ((int) preset.size(), juce::StringArray::fromTokens (listed[k], " ", "").size());

        juce::StringArray entries;
        for (const auto& v : preset)
        {
            entries.add (v.id + "=" + juce::String (v.value));
            const auto index = paramIndex (s, v.id);
            ASSERT_GE (index, 0) << v.id;
            if (neverSet != nullptr)
            {
                EXPECT_NE (v.id, neverSet);
            }
            const auto& p = s.params[(size_t) index];
            EXPECT_GE (v.value, p.minValue) << v.id;
            EXPECT_LE (v.value, p.maxValue) << v.id;
        }
        EXPECT_EQ (entries.joinIntoString (" "), listed[k]);
    }
}

/** What a plug-in's spec says about itself. groups and modules are
    "|"-joined; an empty modules string means the list is empty. */
struct SpecIdentity
{
    const char* displayName;
    const char* slug;
    const char* category;
    const char* tagline;
    DisplayKind displayKind;
    const char* groups;
    const char* modules;
    int curveBandCount;
    bool allowMono, markerStyle, titleFlower;
    std::array<uint32_t, 6> palette;
};

inline void expectIdentity (const PluginSpec& s, const SpecIdentity& want)
{
    EXPECT_EQ (s.displayName, want.displayName);
    EXPECT_EQ (s.slug, want.slug);
    EXPECT_EQ (s.category, want.category);
    EXPECT_EQ (s.tagline, want.tagline);
    EXPECT_EQ (s.displayKind, want.displayKind);
    EXPECT_EQ (s.groupNames.joinIntoString ("|"), want.groups);
    EXPECT_EQ (s.moduleNames.joinIntoString ("|"), want.modules);
    if (juce::String (want.modules).isEmpty())
    {
        EXPECT_TRUE (s.moduleNames.isEmpty());
    }
    EXPECT_EQ (s.curveBandCount, want.curveBandCount);
    EXPECT_EQ (s.allowMono, want.allowMono);
    EXPECT_EQ (s.markerStyle, want.markerStyle);
    EXPECT_EQ (s.titleFlower, want.titleFlower);
    EXPECT_EQ (s.palette, want.palette);
}

/** One parameter as the table lists it; choices are "|"-joined, empty for
    a continuous parameter. */
struct ParamRow
{
    const char *id, *name, *unit;
    float lo, hi, def, centre;
    int group, decimals;
    const char* choices = "";
};

/** The spec lists exactly these parameters, in this order, field for field. */
inline void expectParamRows (const PluginSpec& s, const std::vector<ParamRow>& rows)
{
    ASSERT_EQ (s.params.size(), rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& p = s.params[i];
        const auto& r = rows[i];
        SCOPED_TRACE (r.id);
        EXPECT_EQ (p.id, r.id);
        EXPECT_EQ (p.name, r.name);
        EXPECT_EQ (p.unit, r.unit);
        EXPECT_EQ (p.minValue, r.lo);
        EXPECT_EQ (p.maxValue, r.hi);
        EXPECT_EQ (p.defaultValue, r.def);
        EXPECT_EQ (p.centre, r.centre);
        EXPECT_EQ (p.group, r.group);
        EXPECT_EQ (p.decimals, r.decimals);
        EXPECT_EQ (p.choices.joinIntoString ("|"), r.choices);
        if (juce::String (r.choices).isEmpty())
        {
            EXPECT_FALSE (p.isDiscrete());
        }
    }
}

template <size_t N>
void expectParamRows (const PluginSpec& s, const ParamRow (&rows)[N])
{
    expectParamRows (s, std::vector<ParamRow> (std::begin (rows), std::end (rows)));
}

} // namespace orvane::test

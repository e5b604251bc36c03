#pragma once

// Checks on a plug-in's static description shared by the plug-ins' tests.
#include "PluginSpec.h"

#include <gtest/gtest.h>

#include <array>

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

} // namespace orvane::test

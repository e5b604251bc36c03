// Hosts list parameters by name and batch tools set them by name: every name
// must be one a user can tell from the others.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using orvane::TestHost;

/** A name as such hosts compare them: case and everything but letters and digits ignored. */
juce::String nameKey (const juce::String& name)
{
    juce::String key;
    for (auto c : name)
        if (juce::CharacterFunctions::isLetterOrDigit (c))
            key += juce::CharacterFunctions::toLowerCase (c);
    return key;
}

/** The host's units and what they hold: "Unit:count|..."; parameters outside
    any unit (the wrapper's bypass and program among them) are not listed. */
juce::String unitsOf (juce::AudioPluginInstance& plugin)
{
    juce::StringArray units;
    for (const auto* node : plugin.getParameterTree())
        if (const auto* group = node->getGroup())
            units.add (group->getName() + ":" + juce::String (group->getParameters (true).size()));
    return units.joinIntoString ("|");
}

struct Bundle
{
    const char* name;
    const char* units;
};

const Bundle bundles[] = {
    {"Wendro", "Tone:2|Dynamics:3|Colour:3|Layers:6|Out:1"},
    {"Nubrel", "Crossover:3|Low:3|Lo-Mid:3|Hi-Mid:3|High:3|Float A:4|Float B:4|Global:5"},
    {"Krevin", "Crossover:3|Low:5|Lo-Mid:5|Hi-Mid:5|High:5|Global:2"},
    {"Doskel", "Crossover:3|Low:2|Lo-Mid:2|Hi-Mid:2|High:2|Global:2"},
    {"Pirrow", "Low Shelf:3|Bell 2:3|Bell 3:3|Bell 4:3|Bell 5:3|High Shelf:3|Global:2"},
    {"Lunvik", "Leveling:3|Opto Cell:2|Tube:2"},
    {"Marnet", "Sibilance:3|Mode:2|Output:1"},
    {"Hobrin", "Suppress:1|Detector:3|Output:1"},
    {"Yarrel", "Compress:1|Dynamics:3|Output:2"},
    {"Jaskow", "Stereo:2|Mono Safety:2|Output:2"},
    {"Vorrin", "Target:2|Rider:2|Output:1"},
    {"Tamsel", ""},
};
} // namespace

TEST (ParameterNames, NoTwoNamesOfOnePlugInLookAlikeAndUnitsHoldTheGroups)
{
    TestHost host;

    for (const auto& bundle : bundles)
    {
        SCOPED_TRACE (bundle.name);
        auto plugin = host.load (bundle.name);
        ASSERT_NE (plugin, nullptr);

        std::map<juce::String, juce::String> seen;
        for (auto* p : plugin->getParameters())
        {
            const auto name = p->getName (128);
            const auto [it, isNew] = seen.emplace (nameKey (name), name);
            EXPECT_TRUE (isNew) << "\"" << name << "\" looks like \"" << it->second << "\"";
        }

        EXPECT_EQ (unitsOf (*plugin), bundle.units);
    }
}

TEST (ParameterNames, StatesSavedBeforeTheNamesChangedLoadUnchanged)
{
    TestHost host;

    for (const auto& bundle : bundles)
    {
        SCOPED_TRACE (bundle.name);
        const auto file = juce::File (ORVANE_SOURCE_DIR).getChildFile ("tests/host/states").getChildFile (juce::String (bundle.name) + ".xml");
        const auto saved = juce::parseXML (file);
        ASSERT_NE (saved, nullptr) << file.getFullPathName();

        juce::MemoryBlock component;
        ASSERT_TRUE (component.fromBase64Encoding (saved->getChildElementAllSubText ("Component", {})));

        auto plugin = host.load (bundle.name);
        ASSERT_NE (plugin, nullptr);
        TestHost::setPluginState (*plugin, component);

        // Each parameter, in host order, holds the value and text it had.
        const auto& params = plugin->getParameters();
        int i = 0;
        for (const auto* expected : saved->getChildWithTagNameIterator ("Param"))
        {
            ASSERT_LT (i, params.size());
            SCOPED_TRACE (params[i]->getName (128));
            EXPECT_NEAR (params[i]->getValue(), expected->getDoubleAttribute ("value"), 1.0e-6);
            EXPECT_EQ (params[i]->getCurrentValueAsText(), expected->getStringAttribute ("text"));
            ++i;
        }
        EXPECT_EQ (i, params.size());
        EXPECT_EQ (TestHost::componentState (*plugin), component);
    }
}

/*
 * Builds parameter descriptions and answers questions about a finished spec: the names shown to a
 * host, the index behind an id and the band that holds a frequency. The host names come from two
 * renaming passes, each working from a fresh count of the names as they then stand. Results keep
 * the order of spec.params, so an index is valid in both lists.
 */
#include "PluginSpec.h"

#include <map>

namespace orvane
{

ParamSpec makeFloatParam (const char* id,
                          const char* name,
                          const char* unit,
                          float minValue,
                          float maxValue,
                          float defaultValue,
                          float centre,
                          int group,
                          int decimals)
{
    ParamSpec p;
    p.id = id;
    p.name = name;
    p.unit = unit;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.centre = centre;
    p.group = group;
    p.decimals = decimals;
    return p;
}

ParamSpec makeChoiceParam (const char* id,
                           const char* name,
                           const juce::StringArray& choices,
                           float defaultValue,
                           int group)
{
    ParamSpec p;
    p.id = id;
    p.name = name;
    p.minValue = 0.0f;
    // Three choices give the range 0..2, so a value is directly an index into choices.
    p.maxValue = (float) (choices.size() - 1);
    p.defaultValue = defaultValue;
    // Equal to minValue and so not strictly inside the range, which means that no mid-travel value
    // applies.
    p.centre = 0.0f;
    p.group = group;
    p.decimals = 1;
    p.choices = choices;
    return p;
}

ParamSpec makeChoiceParam (const char* id, const char* name, const juce::StringArray& choices)
{
    return makeChoiceParam (id, name, choices, 1.0f, 3);
}

namespace
{
/** A name as hosts compare them: lower case, letters and digits only. */
juce::String nameKey (const juce::String& name)
{
    // "Low-Cut" and "low cut" both become "lowcut" and count as the same name.
    juce::String key;
    for (auto c : name)
        if (juce::CharacterFunctions::isLetterOrDigit (c))
            key += juce::CharacterFunctions::toLowerCase (c);
    return key;
}

// Flags each name whose key occurs more than once, in the order of names. All keys are counted
// first, so the first of two equal names is flagged as well as the second.
std::vector<bool> repeatedNames (const juce::StringArray& names)
{
    std::map<juce::String, int> counts;
    for (const auto& name : names)
        ++counts[nameKey (name)];

    std::vector<bool> repeated;
    for (const auto& name : names)
        repeated.push_back (counts[nameKey (name)] > 1);
    return repeated;
}
} // namespace

juce::StringArray hostParamNames (const PluginSpec& spec)
{
    juce::StringArray names;
    for (const auto& p : spec.params)
        names.add (p.name);

    // A switch is told from the amount it shares a name with by what it does;
    // the amount then no longer repeats and keeps its name.
    const juce::StringArray offOn{"OFF", "ON"};
    auto repeated = repeatedNames (names);
    // Only a choice list of exactly "OFF", "ON" marks a switch; the comparison is case-sensitive.
    for (size_t i = 0; i < spec.params.size(); ++i)
        if (repeated[i] && spec.params[i].choices == offOn)
            names.set ((int) i, names[(int) i] + " On");

    repeated = repeatedNames (names);
    // StringArray gives an empty string for an index out of range, so a parameter without a valid
    // group keeps its name.
    for (size_t i = 0; i < spec.params.size(); ++i)
        if (const auto& group = spec.groupNames[spec.params[i].group]; repeated[i] && group.isNotEmpty())
            names.set ((int) i, group + " " + names[(int) i]);

    return names;
}

int paramIndex (const PluginSpec& spec, const juce::String& id) noexcept
{
    for (size_t i = 0; i < spec.params.size(); ++i)
        if (spec.params[i].id == id)
            return (int) i;

    return -1;
}

int steppedBandAt (double hz, const double* splits, int numSplits) noexcept
{
    int band = 0;
    // With splits 200 and 2000, 199 Hz gives band 0, 200 Hz band 1 and 5000 Hz band 2.
    while (band < numSplits && !(hz < splits[band]))
        ++band;
    return band;
}

} // namespace orvane

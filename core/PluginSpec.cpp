/*
 * Builds the descriptions that make up a plug-in's parameter list and answers two lookups, one by
 * parameter id and one by frequency band. The factories copy their arguments without comparing
 * them, so range, default and centre have to agree where they are called. What makes a parameter
 * discrete is its choices, which the float factory leaves empty.
 */
#include "PluginSpec.h"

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
    p.maxValue = (float) (choices.size() - 1);
    p.defaultValue = defaultValue;
    // Equal to minValue, so not strictly inside the range: centre plays no part for a choice.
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
    // The negated test keeps counting for NaN, where hz >= splits[band] would stop. With splits
    // 100 and 1000, hz = 100 passes the first and stops at the second, giving band 1.
    while (band < numSplits && !(hz < splits[band]))
        ++band;
    return band;
}

} // namespace orvane

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orvane
{

/** One parameter of a plug-in. A discrete parameter is one with choices:
    its range is 0..count - 1 in whole steps and its text is the choice.
*/
struct ParamSpec
{
    juce::String id;   ///< short lower-case key: host id, state, presets, suggestions
    juce::String name; ///< short title-case name
    juce::String unit; ///< "Hz", "dB", ":1", "ms", "%", "s" or empty
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float centre = 0.0f; ///< value at mid-travel; used only strictly inside the range
    int group = 0;       ///< index into PluginSpec::groupNames
    juce::StringArray choices;
    int decimals = 1;

    bool isDiscrete() const noexcept { return !choices.isEmpty(); }
};

/** A parameter value in the parameter's own units (not normalised). */
struct ParamValue
{
    juce::String id;
    float value = 0.0f;
};

/** A preset (naming only what it changes) or a list of suggestions. */
using ParamValueList = std::vector<ParamValue>;

enum class DisplayKind
{
    curve = 0,
    scope = 1,
    vu = 2,
    rider = 3,
    rack = 4
};

/** A plug-in's static, immutable description. */
struct PluginSpec
{
    static constexpr int numPresets = 7;
    static constexpr int numPaletteColours = 6;

    juce::String displayName; ///< upper-case product name; getName and the board title
    juce::String slug;        ///< lower-case identifier; selects the knob image
    juce::String category;
    juce::String tagline;
    /** ARGB: 0, 1 board background; 2 main accent; 3 second accent; 4 text; 5 screen frames. */
    std::array<uint32_t, numPaletteColours> palette{};
    DisplayKind displayKind = DisplayKind::curve;
    juce::StringArray groupNames;
    std::vector<ParamSpec> params;
    std::array<ParamValueList, numPresets> presets;
    juce::StringArray moduleNames; ///< labels of the module meters
    int curveBandCount = 0;
    bool markerStyle = false; ///< split frequencies drawn as numbered markers, not dashed lines
    bool allowMono = false;   ///< also accept a mono input with a stereo output
    bool titleFlower = false;
};

/** A continuous parameter. */
ParamSpec makeFloatParam (const char* id,
                          const char* name,
                          const char* unit,
                          float minValue,
                          float maxValue,
                          float defaultValue,
                          float centre,
                          int group,
                          int decimals);

/** A parameter with choices: range 0..count - 1, starting at defaultValue. */
ParamSpec makeChoiceParam (const char* id,
                           const char* name,
                           const juce::StringArray& choices,
                           float defaultValue,
                           int group);

/** A two-state layer switch: range 0..count - 1, default 1, group 3. */
ParamSpec makeChoiceParam (const char* id, const char* name, const juce::StringArray& choices);

/** The name a host lists for each parameter, in order. A name that repeats
    within the spec (ignoring case and everything but letters and digits) is
    made distinct: an OFF/ON switch becomes "<name> On", anything else
    "<group> <name>". The board keeps showing the short names.
*/
juce::StringArray hostParamNames (const PluginSpec& spec);

/** Position of the first parameter with exactly this id (case-sensitive), or -1. */
int paramIndex (const PluginSpec& spec, const juce::String& id) noexcept;

/** Band of a stepped response curve that holds hz: bands are counted up
    until the first split lying above hz, so a frequency on a split belongs
    to the band above it (and NaN to the top band). Splits out of order are
    taken as they come; the result is 0..numSplits.
*/
int steppedBandAt (double hz, const double* splits, int numSplits) noexcept;

/** Horizontal position of a frequency on the family's log 20 Hz..20 kHz axis
    inside area (anything with getX() and getWidth(), e.g. juce::Rectangle<float>).
    Not clamped: frequencies outside the axis land outside the area.
*/
template <typename Area>
float freqToPosition (double hz, const Area& area)
{
    const auto ratio = (float) (std::log (hz / 20.0) / std::log (1000.0));
    return (float) area.getX() + ratio * (float) area.getWidth();
}

} // namespace orvane

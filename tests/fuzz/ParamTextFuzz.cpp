// Typed or host-sent texts read back into values, for every kind of
// parameter: Hz with its "k" suffix, dB, ratios, times, percentages and a
// discrete parameter's choices. The first byte picks the parameter, the rest
// is the text in UTF-16.
#include "ParamValueText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
orvane::ParamSpec spec (const char* unit, float lo, float hi, int decimals)
{
    return orvane::makeFloatParam ("p", "P", unit, lo, hi, lo, 0.0f, 0, decimals);
}

orvane::ParamSpec choices (const juce::StringArray& names)
{
    return orvane::makeChoiceParam ("p", "P", names, 0.0f, 0);
}

const orvane::ParamSpec& pick (uint8_t selector)
{
    static const orvane::ParamSpec specs[] = {
        spec ("Hz", 20.0f, 20000.0f, 0),
        spec ("dB", -60.0f, 12.0f, 1),
        spec (":1", 1.0f, 20.0f, 1),
        spec ("ms", 0.1f, 2000.0f, 1),
        spec ("%", 0.0f, 100.0f, 0),
        spec ("s", 0.0f, 60.0f, 2),
        spec ("", -1.0f, 1.0f, 3),
        choices ({"Off", "On"}),
        choices ({"Peak", "RMS", "Opto", "Fast"}),
    };
    return specs[selector % std::size (specs)];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    // A host sends its text as UTF-16 (VST3's TChar); JUCE's wrapper turns it
    // into a string the same way.
    std::vector<juce::CharPointer_UTF16::CharType> units ((size - 1) / 2 + 1, 0);
    std::memcpy (units.data(), data + 1, (size - 1) / 2 * 2);
    const juce::String text (juce::CharPointer_UTF16 (units.data()));

    const auto& p = pick (data[0]);
    const auto value = orvane::parseParamText (p, text);

    if (std::isnan (value))
        std::abort();

    // The text of whatever was read reads back without fault as well.
    if (std::isfinite (value))
        orvane::parseParamText (p, orvane::formatParamValue (p, juce::jlimit (p.minValue, p.maxValue, value)));

    return 0;
}

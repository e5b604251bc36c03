#include "ParamValueText.h"

namespace orvane
{

namespace
{
// JUCE's number readers accumulate in an int and overflow (undefined) on a
// long run of digits: a host may send any text.

/** The leading integer after an optional '+', then an optional '-',
    saturated at a billion either way. */
float leadingInteger (const juce::String& text)
{
    auto c = text.getCharPointer().findEndOfWhitespace();

    if (*c == '+')
        ++c;

    const bool negative = *c == '-';

    if (negative)
        ++c;

    double value = 0.0;

    while (c.isDigit())
        value = juce::jmin (value * 10.0 + (double) (c.getAndAdvance() - '0'), 1.0e9);

    return (float) (negative ? -value : value);
}

} // namespace

juce::String withBoundedExponent (const juce::String& text)
{
    const auto start = text.getCharPointer();
    auto c = start.findEndOfWhitespace();

    if (*c == '+' || *c == '-')
        ++c;

    while (c.isDigit() || *c == '.')
        ++c;

    if (*c != 'e' && *c != 'E')
        return text;

    ++c;

    if (*c == '+' || *c == '-')
        ++c;

    while (*c == '0')
        ++c;

    const auto digits = c;
    int count = 0;

    while (c.isDigit())
    {
        ++c;
        ++count;
    }

    if (count <= 4)
        return text;

    return juce::String (start, digits) + "9999" + juce::String (c);
}

juce::String formatParamValue (const ParamSpec& p, float x)
{
    if (p.isDiscrete())
    {
        // Halves away from zero.
        const auto rounded = std::isfinite (x) ? (int) std::round (juce::jlimit (-1.0e6f, 1.0e6f, x)) : 0;
        return p.choices[juce::jlimit (0, p.choices.size() - 1, rounded)];
    }

    if (p.unit == "Hz")
    {
        if (x >= 1000.0f)
            return juce::String (x / 1000.0f, x < 10000.0f ? 2 : 1) + " kHz";

        return juce::String (x, x < 100.0f ? 1 : 0) + " Hz";
    }

    if (p.unit == ":1")
        return juce::String (x, 1) + ":1";

    auto text = juce::String (x, p.decimals);
    return p.unit.isEmpty() ? text : text + " " + p.unit;
}

float parseParamText (const ParamSpec& p, const juce::String& text)
{
    if (p.isDiscrete())
    {
        for (int i = 0; i < p.choices.size(); ++i)
            if (text.equalsIgnoreCase (p.choices[i]))
                return (float) i;

        return leadingInteger (text);
    }

    auto value = withBoundedExponent (text).getFloatValue();

    // "nan" is not a number a control can take: it would reach the DSP and
    // poison its filter states for good.
    if (std::isnan (value))
        return 0.0f;

    if (p.unit == "Hz")
    {
        // What follows the number decides: "1.50 kHz" and "1.5k" are 1500.
        const auto trimmed = text.trim();
        const auto number = trimmed.initialSectionContainingOnly ("0123456789.+-");
        const auto suffix = trimmed.substring (number.length()).trimStart();

        if (suffix.startsWithChar ('k') || suffix.startsWithChar ('K'))
            value *= 1000.0f;
    }

    return value;
}

} // namespace orvane

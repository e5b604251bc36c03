#pragma once

#include "PluginSpec.h"

namespace orvane
{

/** The text of a value (in the parameter's own units): the choice of a
    discrete parameter, "1.50 kHz" / "396 Hz" for Hz, "4.0:1" for ratios,
    otherwise the number with the parameter's decimals and its unit.
*/
juce::String formatParamValue (const ParamSpec& p, float value);

/** Reads a typed or host-sent text back into a value in the parameter's own
    units. A discrete parameter takes a choice (ignoring case) or the leading
    integer; a continuous one the leading number, where a Hz parameter's
    "k" suffix ("1.50 kHz") multiplies by 1000. Not clamped; a text that
    reads as NaN gives 0, as any other text that is no number does.
*/
float parseParamText (const ParamSpec& p, const juce::String& text);

/** text with an exponent of more than four significant digits cut to 9999.
    JUCE's number reader accumulates the exponent in an int and overflows
    (undefined) on a longer one; 9999 still reads as infinity or zero. Any
    other text comes back unchanged.
*/
juce::String withBoundedExponent (const juce::String& text);

} // namespace orvane

#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** The seven preset names shared by the family, index 0..6. */
const juce::StringArray& presetName();

} // namespace orvane

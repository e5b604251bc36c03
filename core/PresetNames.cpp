/*
 * Keeps the preset names in a function-local static list, built once on the first call; callers
 * get a reference to that same list, not a copy.
 */
#include "PresetNames.h"

namespace orvane
{

const juce::StringArray& presetName()
{
    static const juce::StringArray names{"P1 Forest Rain",
                                         "P2 Deep Sea Breath",
                                         "P3 Canyon Wind",
                                         "P4 Morning Birdsong",
                                         "P5 Tidal Harmony",
                                         "P6 Aurora Glow",
                                         "P7 Triad Resonance"};
    return names;
}

} // namespace orvane

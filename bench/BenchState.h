#pragma once

#include "TestHost.h"

#include <utility>
#include <vector>

namespace orvane::bench
{

/** Parameter ids and the texts to set them to. */
using Values = std::vector<std::pair<juce::String, juce::String>>;

/** Sets values through the saved state, where parameters go by their ids. */
inline void applyValues (juce::AudioPluginInstance& plugin, const Values& values)
{
    if (values.empty())
        return;

    const auto block = TestHost::pluginState (plugin);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return;

    for (const auto& [id, value] : values)
        if (auto* param = xml->getChildByAttribute ("id", id))
            param->setAttribute ("value", value);

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    TestHost::setPluginState (plugin, changed);
}

/** "Nubrel" for ".../ORVANE Nubrel.vst3". */
inline juce::String classOf (const juce::File& bundle)
{
    return bundle.getFileNameWithoutExtension().fromFirstOccurrenceOf ("ORVANE ", false, false);
}

/** The working settings the benchmarks and renders use where an effect's
    defaults leave parts of its DSP idle (none: empty). */
inline Values workingValues (const juce::String& className)
{
    if (className == "Nubrel")
        return {{"t1", "-60"}, {"t2", "-60"}, {"t3", "-60"}, {"t4", "-60"}, {"fa_t", "-60"}, {"fb_t", "-60"}};
    if (className == "Krevin")
        return {{"t1", "-60"}, {"t2", "-60"}, {"t3", "-60"}, {"t4", "-60"}};
    if (className == "Pirrow")
        return {{"g1", "6"}, {"g2", "-6"}, {"g3", "6"}, {"g4", "-6"}, {"g5", "6"}, {"g6", "-6"}};
    return {};
}

} // namespace orvane::bench

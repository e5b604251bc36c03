#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvane
{

/** The state blob a host keeps for a processor: its parameter tree with the
    current program as the "program" property, each parameter's raw value as
    a child's "value", in JUCE's binary XML form. Message thread; allocates.
*/

/** Stores state, with "program" set to program, into destData. */
void writeSavedState (juce::ValueTree state, int program, juce::MemoryBlock& destData);

/** The XML held by a host's blob; nullptr for no data or anything else. */
std::unique_ptr<juce::XmlElement> readSavedStateXml (const void* data, int sizeInBytes);

/** A tree of rootType holding the properties and children of xml, whatever
    its own root is called. A "value" that is no finite number is dropped so
    that parameter takes its default.
*/
juce::ValueTree adoptSavedState (const juce::XmlElement& xml, const juce::Identifier& rootType);

/** The tree's "program" (0 when absent), clamped to 0..numPrograms - 1. */
int savedProgram (const juce::ValueTree& tree, int numPrograms);

} // namespace orvane

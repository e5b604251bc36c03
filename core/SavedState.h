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

/** Makes tree say what processor will run once it takes the tree over: a
    "value" outside its parameter's range, off its steps or written as no
    plain number is replaced by the legal number it reads as, and every
    parameter the tree names nowhere gets a child at its default. A
    well-formed tree is left as it is.
*/
void conformToParameters (juce::ValueTree& tree, const juce::AudioProcessor& processor);

/** The tree's "program" (0 when absent), clamped to 0..numPrograms - 1. */
int savedProgram (const juce::ValueTree& tree, int numPrograms);

} // namespace orvane

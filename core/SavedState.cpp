/*
 * Converts between a processor's parameter tree and the blob a host stores. Loading runs
 * readSavedStateXml, then adoptSavedState, then savedProgram; the caller has to check the first
 * result for null, because the second takes a reference.
 */
#include "SavedState.h"

#include <cmath>

namespace orvane
{

namespace
{
const juce::Identifier programProperty ("program");
const juce::Identifier valueProperty ("value");
} // namespace

void writeSavedState (juce::ValueTree state, int program, juce::MemoryBlock& destData)
{
    // A ValueTree refers to shared data, so this also changes the caller's tree although state is
    // passed by value.
    state.setProperty (programProperty, program, nullptr);

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> readSavedStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

juce::ValueTree adoptSavedState (const juce::XmlElement& xml, const juce::Identifier& rootType)
{
    juce::ValueTree tree (rootType);
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (xml), nullptr);

    // A value that is no finite number would poison the DSP.
    for (auto child : tree)
        if (child.hasProperty (valueProperty) && !std::isfinite ((double) child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);

    return tree;
}

int savedProgram (const juce::ValueTree& tree, int numPrograms)
{
    // With 7 programs a stored 9 becomes 6 and -2 becomes 0.
    return juce::jlimit (0, numPrograms - 1, (int) tree.getProperty (programProperty, 0));
}

} // namespace orvane

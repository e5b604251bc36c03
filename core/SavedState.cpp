#include "SavedState.h"

#include <cmath>
#include <map>
#include <set>

namespace orvane
{

namespace
{
const juce::Identifier programProperty ("program");
const juce::Identifier valueProperty ("value");
const juce::Identifier idProperty ("id");
const juce::Identifier paramType ("PARAM");
} // namespace

void writeSavedState (juce::ValueTree state, int program, juce::MemoryBlock& destData)
{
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

void conformToParameters (juce::ValueTree& tree, const juce::AudioProcessor& processor)
{
    std::map<juce::String, const juce::RangedAudioParameter*> byId;

    for (auto* parameter : processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            byId[ranged->paramID] = ranged;

    std::set<juce::String> named;

    for (auto child : tree)
    {
        const auto id = child.getProperty (idProperty).toString();
        const auto found = byId.find (id);

        if (found == byId.end())
            continue;

        named.insert (id);
        const auto* value = child.getPropertyPointer (valueProperty);

        if (value == nullptr)
            continue;

        // The parameter takes the value clamped and snapped; the tree would
        // otherwise keep saving the raw text.
        const auto& range = found->second->getNormalisableRange();
        const auto raw = (float) *value;
        const auto legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, raw));
        const auto text = value->toString().trim();

        if (legal != raw || text.isEmpty() || !text.containsOnly ("0123456789+-.eE"))
            child.setProperty (valueProperty, legal, nullptr);
    }

    for (const auto& [id, parameter] : byId)
    {
        if (named.count (id) != 0)
            continue;

        juce::ValueTree child (paramType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        tree.appendChild (child, nullptr);
    }
}

int savedProgram (const juce::ValueTree& tree, int numPrograms)
{
    return juce::jlimit (0, numPrograms - 1, (int) tree.getProperty (programProperty, 0));
}

} // namespace orvane

#include "SavedState.h"

#include "ParamValueText.h"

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
    // A ValueTree refers to shared data, so this also changes the caller's tree although state is
    // passed by value.
    state.setProperty (programProperty, program, nullptr);

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

namespace
{
// Well-formed UTF-8 only: JUCE's string and XML code walk a text by its lead
// bytes and read past the end of a damaged one.
bool isWellFormedUtf8 (const juce::uint8* text, size_t size) noexcept
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = text[i];
        size_t extra = 0;
        juce::uint32 c = 0, lowest = 0;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        if (lead >= 0xc2 && lead <= 0xdf)
        {
            extra = 1;
            c = lead & 0x1fu;
            lowest = 0x80;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            c = lead & 0x0fu;
            lowest = 0x800;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            c = lead & 0x07u;
            lowest = 0x10000;
        }
        else
        {
            return false;
        }

        if (extra >= size - i)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

            c = (c << 6) | (text[i + k] & 0x3fu);
        }

        if (c < lowest || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> readSavedStateXml (const void* data, int sizeInBytes)
{
    // JUCE's binary XML wrapper: magic, text length, text (a zero byte after it).
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356 || length <= 0)
        return nullptr;

    const auto textSize = (size_t) juce::jmin (sizeInBytes - 8, length);

    if (!isWellFormedUtf8 (bytes + 8, textSize))
        return nullptr;

    // Only the declaration may be a processing instruction: JUCE's parser
    // loops for ever on one followed by text inside an element.
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    for (size_t i = 1; i + 1 < textSize; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

juce::ValueTree adoptSavedState (const juce::XmlElement& xml, const juce::Identifier& rootType)
{
    juce::ValueTree tree (rootType);
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (xml), nullptr);

    for (auto child : tree)
    {
        if (!child.hasProperty (valueProperty))
            continue;

        // Every later read of the value goes through JUCE's number reader.
        const auto text = child.getProperty (valueProperty).toString();
        const auto bounded = withBoundedExponent (text);

        if (bounded != text)
            child.setProperty (valueProperty, bounded, nullptr);

        // A value that is no finite number would poison the DSP.
        if (!std::isfinite ((double) child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);
    }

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
    // With 7 programs a stored 9 becomes 6 and -2 becomes 0.
    return juce::jlimit (0, numPrograms - 1, (int) tree.getProperty (programProperty, 0));
}

} // namespace orvane

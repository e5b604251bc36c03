/*
 * Finds built VST3 bundles, loads them through JUCE's hosting classes and drives the instances as
 * a host would. A class name becomes a bundle path, the bundle is scanned for descriptions, and
 * the first one is instantiated and prepared. Audio then runs through the instance in place, block
 * by block. The state functions convert between the XML that JUCE's host stores and the plug-in's
 * own bytes.
 */
#include "TestHost.h"

#include <cstring>

namespace orvane
{

namespace
{
// JUCE's wrapper appends [int64 0][private tree][int64 tree size]["JUCEPrivateData"].
constexpr const char* privateDataMagic = "JUCEPrivateData";

template <typename Sample>
void runInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<Sample>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    const auto numChannels = audio.getNumChannels();

    // The last block takes the remainder: 1200 samples at a block size of 512 run as 512, 512 and
    // 176.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto len = juce::jmin (blockSize, audio.getNumSamples() - start);
        // This buffer only refers to the caller's samples, so the plug-in's output overwrites its
        // input there.
        juce::AudioBuffer<Sample> block (audio.getArrayOfWritePointers(), numChannels, start, len);
        plugin.processBlock (block, midi);
    }
}
} // namespace

TestHost::TestHost()
{
    // The only format added here, which is why describe() asks for index 0.
    formats.addFormat (new juce::VST3PluginFormat());
}

juce::File TestHost::vst3Folder()
{
#ifdef ORVANE_VST3_DIR
    return juce::File (ORVANE_VST3_DIR);
#else
    return juce::File::getCurrentWorkingDirectory();
#endif
}

juce::File TestHost::bundleFor (const juce::String& className)
{
    return vst3Folder().getChildFile ("ORVANE " + className + ".vst3");
}

// The binary's name derives from the bundle's, so a renamed bundle is not resolved. "ORVANE
// X.vst3" holds "ORVANE X.so" on Linux, a file with the full bundle name on Windows, and one
// without extension on macOS.
juce::File TestHost::moduleBinary (const juce::File& bundle)
{
#if JUCE_LINUX
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
#elif JUCE_WINDOWS
    return bundle.getChildFile ("Contents\\x86_64-win").getChildFile (bundle.getFileName());
#else
    return bundle.getChildFile ("Contents/MacOS").getChildFile (bundle.getFileNameWithoutExtension());
#endif
}

juce::Array<juce::File> TestHost::builtBundles()
{
    auto bundles = vst3Folder().findChildFiles (juce::File::findDirectories, false, "*.vst3");
    // Directory listing order is not guaranteed; sorting keeps runs comparable.
    bundles.sort();
    return bundles;
}

juce::OwnedArray<juce::PluginDescription> TestHost::describe (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;

    // JUCE's Windows host opens the module's DLL itself, not the bundle folder.
#if JUCE_WINDOWS
    const auto file = bundle.isDirectory() ? moduleBinary (bundle) : bundle;
#else
    const auto& file = bundle;
#endif

    if (auto* format = formats.getFormat (0))
        format->findAllTypesForFile (found, file.getFullPathName());

    return found;
}

// Returns null on failure, with the reason in error if one was passed; error is left untouched on
// success. The instance comes back already prepared, so blocks can be processed at once.
std::unique_ptr<juce::AudioPluginInstance> TestHost::load (const juce::File& bundle, double sampleRate, int blockSize, juce::String* error)
{
    auto found = describe (bundle);

    if (found.isEmpty())
    {
        if (error != nullptr)
            *error = "no plug-in found in " + bundle.getFullPathName();

        return {};
    }

    juce::String message;
    auto plugin = formats.createPluginInstance (*found[0], sampleRate, blockSize, message);

    if (plugin == nullptr)
    {
        if (error != nullptr)
            *error = message;

        return {};
    }

    prepare (*plugin, sampleRate, blockSize);
    return plugin;
}

std::unique_ptr<juce::AudioPluginInstance> TestHost::load (const juce::String& className, double sampleRate, int blockSize, juce::String* error)
{
    return load (bundleFor (className), sampleRate, blockSize, error);
}

// Also serves to change rate, block size or precision later. Resources are released first because
// the precision may only change while the plug-in is unprepared, and prepareToPlay comes last so
// that it sees the new settings.
void TestHost::prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, bool doublePrecision)
{
    plugin.releaseResources();
    plugin.setProcessingPrecision (doublePrecision ? juce::AudioProcessor::doublePrecision
                                                   : juce::AudioProcessor::singlePrecision);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
}

void TestHost::processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    runInBlocks (plugin, audio, blockSize);
}

void TestHost::processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<double>& audio, int blockSize)
{
    runInBlocks (plugin, audio, blockSize);
}

juce::AudioProcessorParameter* TestHost::parameter (juce::AudioPluginInstance& plugin, int index)
{
    const auto& params = plugin.getParameters();
    // An index out of range gives null, which makes setParameter() do nothing.
    return juce::isPositiveAndBelow (index, params.size()) ? params[index] : nullptr;
}

void TestHost::setParameter (juce::AudioPluginInstance& plugin, int index, float normalised)
{
    if (auto* p = parameter (plugin, index))
    {
        // The gesture brackets the change as a user's drag of a control would.
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }
}

// Unwraps the component's bytes from the host's XML, where they are stored as JUCE's base64 text.
// The block stays empty if the state is not such XML or has no IComponent element.
juce::MemoryBlock TestHost::componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);

    juce::MemoryBlock component;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

// Cuts off the wrapper's trailer, found from the end backwards. With 100 bytes of own state and a
// 40-byte tree the block is 100 + 8 + 40 + 8 + 15 = 171 bytes; the trailer is 40 + 15 + 16 = 71,
// leaving 100. A block without the magic is returned whole.
juce::MemoryBlock TestHost::pluginState (juce::AudioPluginInstance& plugin)
{
    auto block = componentState (plugin);
    const auto magicSize = std::strlen (privateDataMagic);
    const auto size = block.getSize();
    const auto* bytes = static_cast<const char*> (block.getData());

    // The 16 covers the two int64 fields, so the size read below stays inside the block.
    if (size >= magicSize + 16 && std::memcmp (bytes + size - magicSize, privateDataMagic, magicSize) == 0)
    {
        juce::uint64 privateSize = 0;
        std::memcpy (&privateSize, bytes + size - magicSize - 8, 8);
        privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);
        const auto trailer = (size_t) privateSize + magicSize + 16;

        if (trailer <= size)
            block.setSize (size - trailer);
    }

    return block;
}

// The reverse of componentState(): wraps the block in the same XML and hands it to the instance.
// No private trailer is appended, so output of pluginState() goes in as it is.
void TestHost::setPluginState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

} // namespace orvane

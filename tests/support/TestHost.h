#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvane
{

/** A small headless VST3 host for tests and benchmarks.

    It loads a built bundle through JUCE's VST3PluginFormat, as a DAW would,
    and helps drive the instance: parameters, programs, state and processing.
    Use it on the message thread (the test main's thread).

    JUCE's VST3 host must never be given a block longer than the one it was
    prepared with: use processInBlocks for long signals.

        TestHost host;
        auto plugin = host.load ("Nubrel");          // 48 kHz, 512 samples, stereo
        juce::AudioBuffer<float> audio (2, 48000);
        TestHost::processInBlocks (*plugin, audio, 512);
*/
class TestHost
{
public:
    TestHost();

    /** The folder the build writes bundles into ("ORVANE <Class>.vst3"). */
    static juce::File vst3Folder();
    /** vst3Folder()/"ORVANE <className>.vst3". */
    static juce::File bundleFor (const juce::String& className);
    /** The shared object inside a bundle (Linux: Contents/x86_64-linux/<name>.so,
        Windows: Contents/x86_64-win/<name>.vst3). */
    static juce::File moduleBinary (const juce::File& bundle);
    /** Every bundle in vst3Folder(), sorted by name. */
    static juce::Array<juce::File> builtBundles();

    /** The classes the bundle's factory lists, as JUCE's scanner reports them. */
    juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle);

    /** Loads the first class of a bundle and prepares it (stereo in and out).
        Returns null and fills error on failure.
    */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle,
                                                     double sampleRate = 48000.0,
                                                     int blockSize = 512,
                                                     juce::String* error = nullptr);
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& className,
                                                     double sampleRate = 48000.0,
                                                     int blockSize = 512,
                                                     juce::String* error = nullptr);

    /** Re-prepares an instance, optionally in double precision. */
    static void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, bool doublePrecision = false);

    /** Processes a whole buffer in blocks of at most blockSize (<= the prepared size). */
    static void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize);
    static void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<double>& audio, int blockSize);

    /** The parameter at a position of the plug-in's own list (host order), or null. */
    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, int index);
    /** Sets a parameter from a normalised 0..1 value, as host automation does. */
    static void setParameter (juce::AudioPluginInstance& plugin, int index, float normalised);

    /** The block the plug-in's own getStateInformation wrote (JUCE's wrapper
        trailer removed), taken from the host's state.
    */
    static juce::MemoryBlock pluginState (juce::AudioPluginInstance& plugin);
    /** The component's raw VST3 state stream, trailer included. */
    static juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin);
    /** Hands a block to the plug-in's setStateInformation through the host. */
    static void setPluginState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block);

private:
    juce::AudioPluginFormatManager formats;
};

} // namespace orvane

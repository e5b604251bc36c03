#pragma once

#include "TestHost.h"

#include <utility>
#include <vector>

namespace orvane::bench
{

/** Pink noise near -20 dBFS RMS with a decaying burst every 375 ms, both
    channels; from sample quietFrom on 40 dB down and from silentFrom on
    silent (by default neither).
*/
inline juce::AudioBuffer<float> makeSignal (double rate, double seconds, int quietFrom = -1, int silentFrom = -1)
{
    const int length = (int) (rate * seconds);
    quietFrom = quietFrom < 0 ? length : quietFrom;
    silentFrom = silentFrom < 0 ? length : silentFrom;
    juce::AudioBuffer<float> signal (2, length);
    juce::Random random (0x0a3b);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Paul Kellet's economy pink filter.
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, burst = 0.0;
        auto* out = signal.getWritePointer (ch);
        for (int i = 0; i < length; ++i)
        {
            const double white = random.nextDouble() * 2.0 - 1.0;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            const double pink = (b0 + b1 + b2 + white * 0.1848) * 0.05;
            if (i % (int) (rate * 0.375) == 0)
                burst = 0.8;
            burst *= 0.9995;
            const double level = i < quietFrom ? 1.0 : i < silentFrom ? 0.01
                                                                      : 0.0;
            out[i] = (float) ((pink + burst * white) * level);
        }
    }
    return signal;
}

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

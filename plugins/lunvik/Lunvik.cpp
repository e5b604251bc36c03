/*
 * Refreshes one opto module from the seven parameters before each block, lets it process the audio
 * in place and stores its gain reduction as meter 0.
 */
#include "Lunvik.h"

namespace orvane
{

Lunvik::Lunvik()
    : OrvaneProcessor (lunvik::getSpec())
{
}

void Lunvik::syncParameters() noexcept
{
    const auto value = [this] (int index)
    { return (double) getParamValue (index); };

    // The parameter order (memory before drive) is not the module's field order.
    opto.peakReduction = value (0);
    opto.gainDb = value (1);
    // The switch arrives as a float, so a midpoint test separates COMPRESS (0) from LIMIT (1)
    // without relying on exact equality.
    opto.limit = value (2) > 0.5;
    opto.emphasis = value (3);
    opto.memory = value (4);
    opto.drive = value (5);
    opto.mix = value (6);
}

void Lunvik::prepareDsp (double sampleRate, int)
{
    syncParameters();
    opto.prepare (sampleRate);
}

void Lunvik::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    opto.process (channels, numChannels, numSamples);
    moduleMeters[0].store ((float) opto.gainReductionDb);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Lunvik();
}

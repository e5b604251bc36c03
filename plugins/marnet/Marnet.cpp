/*
 * Refreshes the de-esser from six parameters before each block, processes the audio in place and
 * publishes the block's largest reduction, from which the response curve is drawn.
 */
#include "Marnet.h"

namespace orvane
{

Marnet::Marnet()
    : OrvaneProcessor (marnet::getSpec())
{
}

void Marnet::syncParameters() noexcept
{
    deEsser.freqHz = (double) getParamValue (0);
    deEsser.thresholdDb = (double) getParamValue (1);
    deEsser.rangeDb = (double) getParamValue (2);
    deEsser.wide = getParamValue (3) > 0.5f;
    deEsser.listen = getParamValue (4) > 0.5f;
    deEsser.outputDb = (double) getParamValue (5);
}

void Marnet::prepareDsp (double sampleRate, int)
{
    syncParameters();
    // The filters and time constants are computed from this rate in process, so preparing needs no
    // design step.
    deEsser.sampleRate = sampleRate;
    deEsser.clear();
}

void Marnet::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    deEsser.process (channels, numChannels, numSamples);
    moduleMeters[0].store ((float) deEsser.maxReductionDb);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Marnet();
}

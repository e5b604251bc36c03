/*
 * Runs a level rider as a JUCE plug-in: the current parameter values go into one RiderState before
 * it is prepared and before each block, and its two readings are published once the block has been
 * ridden.
 */
#include "Vorrin.h"

namespace orvane
{

Vorrin::Vorrin()
    : OrvaneProcessor (vorrin::getSpec())
{
}

void Vorrin::syncParameters() noexcept
{
    // The numbers are positions in the list built by makeSpec, so the two orders must change
    // together.
    rider.targetDb = (double) getParamValue (0);
    rider.rangeDb = (double) getParamValue (1);
    rider.speed = (double) getParamValue (2);
    rider.sensDb = (double) getParamValue (3);
    rider.outputDb = (double) getParamValue (4);
}

void Vorrin::prepareDsp (double sampleRate, int)
{
    syncParameters();
    rider.prepare (sampleRate);
}

void Vorrin::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    rider.process (channels, numChannels, numSamples);
    moduleMeters[0].store ((float) rider.gainDb);
    moduleMeters[1].store ((float) rider.levelDb);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Vorrin();
}

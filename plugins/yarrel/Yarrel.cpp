/*
 * Runs one compressor module as a JUCE plug-in, refreshing its settings from the parameters before
 * it is prepared and before each block, and publishing three of its readings after the block.
 */
#include "Yarrel.h"

namespace orvane
{

Yarrel::Yarrel()
    : OrvaneProcessor (yarrel::getSpec())
{
}

void Yarrel::syncParameters() noexcept
{
    // Positions follow the list in yarrel::makeSpec; a change of order there must be repeated
    // here.
    comp.amount = (double) getParamValue (0);
    comp.gateDb = (double) getParamValue (1);
    comp.energy = (double) getParamValue (2);
    comp.releaseMs = (double) getParamValue (3);
    comp.ceilingDb = (double) getParamValue (4);
    comp.outputDb = (double) getParamValue (5);
}

void Yarrel::prepareDsp (double sampleRate, int)
{
    syncParameters();
    comp.prepare (sampleRate);
}

void Yarrel::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    comp.process (channels, numChannels, numSamples);
    moduleMeters[0].store ((float) comp.compressionDb);
    moduleMeters[1].store ((float) comp.gateReductionDb);
    moduleMeters[2].store ((float) comp.liftDb);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Yarrel();
}

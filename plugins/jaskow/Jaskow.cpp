/*
 * Runs the audio through one WidthModule, refreshing its settings from the live parameters at the
 * start of each block and publishing its correlation afterwards.
 */
#include "Jaskow.h"

namespace orvane
{

Jaskow::Jaskow()
    : OrvaneProcessor (jaskow::getSpec())
{
}

Jaskow::~Jaskow()
{
    width.release();
}

void Jaskow::syncParameters() noexcept
{
    // The indices follow the order of the specification's parameter list.
    width.widthPct = (double) getParamValue (0);
    width.spread = (double) getParamValue (1);
    width.monoHz = (double) getParamValue (2);
    width.haasMs = (double) getParamValue (3);
    width.centerDb = (double) getParamValue (4);
    width.outputDb = (double) getParamValue (5);
}

void Jaskow::prepareDsp (double sampleRate, int)
{
    // Set first, so that prepare finds current values.
    syncParameters();
    width.prepare (sampleRate);
}

void Jaskow::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    width.process (channels, numChannels, numSamples);
    moduleMeters[0].store ((float) width.correlation);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Jaskow();
}

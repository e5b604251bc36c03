/*
 * Copies the live parameter values into the engine at the start of every block, runs the audio
 * through it in place and then stores the four band meters that the response curve reads. Values
 * are fetched by position, so the indices must follow the order in which the specification lists
 * its parameters.
 */
#include "Krevin.h"

namespace orvane
{

Krevin::Krevin()
    : OrvaneProcessor (krevin::getSpec())
{
}

void Krevin::syncParameters() noexcept
{
    const auto value = [this] (int index)
    { return (double) getParamValue (index); };

    for (int i = 0; i < 3; ++i)
        engine.crossoverHz[(size_t) i] = value (i);

    for (int band = 0; band < 4; ++band)
    {
        // Five values per band follow the three crossovers: band 2 starts at index 13 and its gain
        // is index 17.
        const auto first = 3 + band * 5;
        const auto k = (size_t) band;
        engine.thresholdDb[k] = value (first);
        engine.rangeDb[k] = value (first + 1);
        engine.attackMs[k] = value (first + 2);
        engine.releaseMs[k] = value (first + 3);
        engine.makeupDb[k] = value (first + 4);
    }

    engine.kneeDb = value (23);
    engine.outputDb = value (24);
}

void Krevin::prepareDsp (double sampleRate, int)
{
    syncParameters();
    engine.sampleRate = sampleRate;
    engine.clearState();
}

void Krevin::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    engine.process (channels, numChannels, numSamples);

    for (size_t band = 0; band < 4; ++band)
        moduleMeters[band].store ((float) engine.bandMeterDb[band]);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Krevin();
}

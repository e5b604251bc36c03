/*
 * Copies the parameters by index into the engine before each block, processes the audio in place
 * and then publishes six meters. The index arithmetic fixes the layout: crossovers first, then the
 * four bands, the two floating bands and the global values.
 */
#include "Nubrel.h"

namespace orvane
{

Nubrel::Nubrel()
    : OrvaneProcessor (nubrel::getSpec())
{
}

void Nubrel::syncParameters() noexcept
{
    const auto value = [this] (int index)
    { return (double) getParamValue (index); };

    for (int i = 0; i < 3; ++i)
        engine.crossoverHz[(size_t) i] = value (i);

    for (int band = 0; band < 4; ++band)
    {
        // Three values per band: band 3 starts at index 12, so the band values end at 14.
        const auto first = 3 + band * 3;
        engine.thresholdDb[(size_t) band] = value (first);
        engine.ratio[(size_t) band] = value (first + 1);
        engine.makeupDb[(size_t) band] = value (first + 2);
    }

    for (int band = 0; band < 2; ++band)
    {
        // Four values per floating band: the second one starts at 19 and ends at 22, just before
        // the attack at 23.
        const auto first = 15 + band * 4;
        engine.floatHz[(size_t) band] = value (first);
        engine.floatQ[(size_t) band] = value (first + 1);
        engine.floatThresholdDb[(size_t) band] = value (first + 2);
        engine.floatRangeDb[(size_t) band] = value (first + 3);
    }

    engine.attackMs = value (23);
    engine.releaseMs = value (24);
    engine.kneeDb = value (25);
    // The parameter is a percentage and the engine takes a fraction, so 50 becomes 0.5.
    engine.mix = value (26) / 100.0;
    engine.outputDb = value (27);
}

void Nubrel::prepareDsp (double sampleRate, int)
{
    syncParameters();
    engine.prepare (sampleRate);
}

void Nubrel::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    engine.process (channels, numChannels, numSamples);

    for (size_t band = 0; band < 4; ++band)
        moduleMeters[band].store ((float) engine.bandReductionDb[band]);

    // The floating bands use slots 4 and 5, behind the four band reductions.
    for (size_t band = 0; band < 2; ++band)
        moduleMeters[4 + band].store ((float) engine.floatActivityDb[band]);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Nubrel();
}

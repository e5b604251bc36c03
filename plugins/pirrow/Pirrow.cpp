/*
 * Connects the equaliser to the plugin base class by copying the parameters into it before each
 * block is processed.
 */
#include "Pirrow.h"

namespace orvane
{

Pirrow::Pirrow()
    : OrvaneProcessor (pirrow::getSpec())
{
}

void Pirrow::syncParameters() noexcept
{
    for (size_t band = 0; band < (size_t) SixBandEq::numBands; ++band)
    {
        // Three parameters per band, in the order the specification adds them: band index 2 reads
        // positions 6, 7 and 8.
        const auto first = 3 * (int) band;
        eq.freqHz[band] = (double) getParamValue (first);
        eq.gainDb[band] = (double) getParamValue (first + 1);
        eq.q[band] = (double) getParamValue (first + 2);
    }

    eq.lowCutHz = (double) getParamValue (18);
    eq.outputDb = (double) getParamValue (19);
}

void Pirrow::prepareDsp (double sampleRate, int)
{
    syncParameters();
    eq.sampleRate = sampleRate;
    eq.clear();
}

void Pirrow::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    eq.process (channels, numChannels, numSamples);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host side takes ownership of the returned processor and deletes it.
    return new orvane::Pirrow();
}

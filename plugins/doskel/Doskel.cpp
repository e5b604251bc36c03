/*
 * Feeds one HarmonicsModule from the live parameters: each block first copies the values in, then
 * processes the channels and publishes the activity of the four bands to the meters.
 */
#include "Doskel.h"

namespace orvane
{

Doskel::Doskel()
    : OrvaneProcessor (doskel::getSpec())
{
    harmonics.init();
}

void Doskel::syncParameters() noexcept
{
    const auto value = [this] (int index)
    { return (double) getParamValue (index); };

    for (size_t i = 0; i < 3; ++i)
        harmonics.crossoverHz[i] = value ((int) i);

    // Drive and level alternate from index 3, so band 2 reads drive at 7 and level at 8; this must
    // match the specification's order.
    for (size_t band = 0; band < 4; ++band)
    {
        harmonics.driveAmount[band] = value (3 + 2 * (int) band);
        harmonics.levelDb[band] = value (4 + 2 * (int) band);
    }

    harmonics.character = value (11);
    harmonics.outputDb = value (12);
}

void Doskel::prepareDsp (double sampleRate, int)
{
    // Values go in before the reset, so the module does not start from stale settings.
    syncParameters();
    harmonics.reset (sampleRate);
}

void Doskel::processDsp (double* const* channels, int numChannels, int numSamples)
{
    syncParameters();
    harmonics.process (channels, numChannels, numSamples);

    for (size_t band = 0; band < 4; ++band)
        moduleMeters[band].store ((float) harmonics.bandActivity[band]);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Doskel();
}

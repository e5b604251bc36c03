#pragma once

#include "NubrelEngine.h"
#include "OrvaneProcessor.h"

namespace orvane
{

namespace nubrel
{
/** Fills Nubrel's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace nubrel

/** The multiband compressor: four bands on the 3-6-9 crossovers plus two
    floating dynamic bands, run by NubrelEngine.
*/
class Nubrel : public OrvaneProcessor
{
public:
    Nubrel();

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    /** Copies the 28 live parameter values into the engine (audio thread). */
    void syncParameters() noexcept;

    NubrelEngine engine;
};

} // namespace orvane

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

    // Message thread: these read only live parameter values, the meter slots
    // and the engine's atomic floating gains, never DSP state.
    bool hasResponseCurve() override;
    double responseDbAt (double hz) override;
    /** The live "x1", "x2", "x3". */
    std::vector<double> bandSplitFrequencies() override;
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    NubrelEngine engine;
};

} // namespace orvane

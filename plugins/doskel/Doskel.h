#pragma once

#include "OrvaneProcessor.h"
#include "modules/HarmonicsModule.h"

namespace orvane
{

namespace doskel
{
/** Fills Doskel's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace doskel

/** The four-band harmonic enhancer: the whole signal path is one
    HarmonicsModule; the curve shows the band levels as steps.
*/
class Doskel : public OrvaneProcessor
{
public:
    Doskel();
    ~Doskel() override = default;

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    // Message thread: these read only live parameter values, never the module.
    bool hasResponseCurve() override;
    /** The level ("l1".."l4") of the band hz falls in; a crossover belongs to the band above. */
    double responseDbAt (double hz) override;
    /** The live "x1", "x2", "x3". */
    std::vector<double> bandSplitFrequencies() override;
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    /** Copies the 13 live parameter values into the module (audio thread). */
    void syncParameters() noexcept;

    HarmonicsModule harmonics;
};

} // namespace orvane

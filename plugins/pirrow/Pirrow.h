#pragma once

#include "OrvaneProcessor.h"
#include "SixBandEq.h"

namespace orvane
{

namespace pirrow
{
/** Fills Pirrow's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace pirrow

/** The six-band equaliser: low cut, low shelf, four bells, high shelf and
    output gain on the 3-6-9 grid. Publishes no meters; no latency.
*/
class Pirrow : public OrvaneProcessor
{
public:
    Pirrow();

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    /** Copies the 20 live parameter values into the equaliser (audio thread). */
    void syncParameters() noexcept;

    // Message thread: these read only live parameter values and the sample
    // rate, never the equaliser's state.
    bool hasResponseCurve() override;
    double responseDbAt (double hz) override;
    /** The live "f1" to "f6". */
    std::vector<double> bandSplitFrequencies() override;
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    SixBandEq eq;
};

} // namespace orvane

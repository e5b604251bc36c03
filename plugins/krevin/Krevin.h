#pragma once

#include "KrevinEngine.h"
#include "OrvaneProcessor.h"

namespace orvane
{

namespace krevin
{
/** Fills Krevin's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace krevin

/** The four-band dynamics processor: each band on the 3-6-9 crossovers is
    turned down (negative range) or up (positive range) as it rises past its
    threshold, run by KrevinEngine. No latency, no tail.
*/
class Krevin : public OrvaneProcessor
{
public:
    Krevin();

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    /** Copies the 25 live parameter values into the engine (audio thread). */
    void syncParameters() noexcept;

    // Message thread: these read only live parameter values and the meter slots.
    bool hasResponseCurve() override;
    /** The band's set gain plus the last block's dynamic gain of largest magnitude, dB. */
    double responseDbAt (double hz) override;
    /** The live "x1", "x2", "x3". */
    std::vector<double> bandSplitFrequencies() override;
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    KrevinEngine engine;
};

} // namespace orvane

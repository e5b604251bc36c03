#pragma once

#include "OrvaneProcessor.h"
#include "modules/CompModule.h"

namespace orvane
{

namespace yarrel
{
/** Fills Yarrel's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();

/** Static gain in dB (never positive) of a soft-knee compressor at levelDb;
    a ratio below 1 counts as 1.
*/
double softKneeGainDb (double levelDb, double thresholdDb, double ratio, double kneeDb) noexcept;
} // namespace yarrel

/** The vocal compressor: one CompModule driven by six parameters. Publishes
    compression, gate reduction and energy lift (dB) in meter slots 0 to 2.
*/
class Yarrel : public OrvaneProcessor
{
public:
    Yarrel();

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    /** Copies the six live parameter values into the module (audio thread). */
    void syncParameters() noexcept;

    /** Message thread; reads only the report. */
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    CompModule comp;
};

} // namespace orvane

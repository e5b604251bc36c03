#pragma once

#include "OrvaneProcessor.h"
#include "RiderState.h"

namespace orvane
{

namespace vorrin
{
/** Fills Vorrin's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace vorrin

/** The vocal rider: one RiderState driven by five parameters. Publishes the
    ride gain (slot 0) and the detected level (slot 1), both in dB.
*/
class Vorrin : public OrvaneProcessor
{
public:
    Vorrin();

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    /** Copies the five live parameter values into the rider (audio thread). */
    void syncParameters() noexcept;

    /** Message thread; reads only the report. */
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    RiderState rider;
};

} // namespace orvane

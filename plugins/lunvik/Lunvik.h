#pragma once

#include "OrvaneProcessor.h"
#include "modules/OptoModule.h"

namespace orvane
{

namespace lunvik
{
/** Fills Lunvik's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
/** A switch of choices: range 0..count - 1 in whole steps, default 0, group 0. */
ParamSpec makeModeParam (const char* id, const char* name, const juce::StringArray& choices);
} // namespace lunvik

/** The opto compressor: the whole signal path is one OptoModule, its gain
    reduction the one meter the VU display shows. No response curve.
*/
class Lunvik : public OrvaneProcessor
{
public:
    Lunvik();
    ~Lunvik() override = default;

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;
    /** Message thread; reads only the report. */
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    /** Copies the 7 live parameter values into the module by name (audio thread). */
    void syncParameters() noexcept;

    OptoModule opto;
};

} // namespace orvane

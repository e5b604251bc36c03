#pragma once

#include "OrvaneProcessor.h"
#include "modules/WidthModule.h"

namespace orvane
{

namespace jaskow
{
/** Fills Jaskow's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace jaskow

/** The stereo widener: one WidthModule driven by six parameters. Also
    accepts a mono input into a stereo output, which the road duplicates.
    Publishes the output correlation in meter slot 0.
*/
class Jaskow : public OrvaneProcessor
{
public:
    Jaskow();
    ~Jaskow() override;

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    /** Copies the six live parameter values into the module (audio thread). */
    void syncParameters() noexcept;

    /** Message thread; reads only the report. */
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    WidthModule width;
};

} // namespace orvane

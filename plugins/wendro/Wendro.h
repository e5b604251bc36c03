#pragma once

#include "OrvaneProcessor.h"
#include "modules/CompModule.h"
#include "modules/DeEssModule.h"
#include "modules/EqModule.h"
#include "modules/HarmonicsModule.h"
#include "modules/OptoModule.h"
#include "modules/WidthModule.h"

namespace orvane
{

namespace wendro
{
/** Fills Wendro's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace wendro

/** The macro rack: EQ, compressor, de-esser, Glisk harmonics, opto leveller
    and stereo width in one fixed zero-latency chain, each behind a layer
    switch, all driven by eight macros; an output gain ends the chain.
*/
class Wendro : public OrvaneProcessor
{
public:
    // Positions in the specification's parameter list.
    static constexpr int numMacros = 8;
    static constexpr int firstSwitch = 8;
    static constexpr int numLayers = 6;
    static constexpr int outputIndex = 14;

    Wendro();
    ~Wendro() override;

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    /** Maps the live macros onto the module settings (audio thread). */
    void updateMacros() noexcept;

    EqModule eq;
    CompModule comp;
    DeEssModule deEss;
    HarmonicsModule harmonics;
    OptoModule opto;
    WidthModule width;
};

} // namespace orvane

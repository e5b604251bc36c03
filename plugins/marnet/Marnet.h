#pragma once

#include "OrvaneProcessor.h"
#include "SplitDeEsser.h"

namespace orvane
{

namespace marnet
{
/** A discrete parameter in group 1: range 0..count - 1, default 0. */
ParamSpec makeSwitchParam (const char* id, const char* name, const juce::StringArray& choices);
/** Fills Marnet's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace marnet

/** The de-esser: a band-pass side chain pulls down the upper split band
    (SPLIT) or the whole signal (WIDE); LISTEN plays the side chain. Publishes
    its largest reduction in meter 0; no latency.
*/
class Marnet : public OrvaneProcessor
{
public:
    Marnet();

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;

    /** Copies the six live parameter values into the de-esser (audio thread). */
    void syncParameters() noexcept;

    // Message thread: these read only live parameter values and meter 0.
    bool hasResponseCurve() override;
    /** The reduction curve in dB (0 or negative) from the last published meter. */
    double responseDbAt (double hz) override;
    /** The live "freq". */
    std::vector<double> bandSplitFrequencies() override;
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    SplitDeEsser deEsser;
};

} // namespace orvane

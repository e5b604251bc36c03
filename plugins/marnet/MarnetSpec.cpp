/*
 * Describes the de-esser to the shared processor class: texts, six parameters, one meter and the
 * presets. The audio and curve code address parameters by position, whereas presets and
 * suggestions use ids, so a change to the list must be carried into both.
 */
#include "Marnet.h"

namespace orvane
{

ParamSpec marnet::makeSwitchParam (const char* id, const char* name, const juce::StringArray& choices)
{
    // With the default fixed at 0, the two switches start in SPLIT and with listening off.
    return makeChoiceParam (id, name, choices, 0.0f, 1);
}

const PluginSpec& marnet::getSpec()
{
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec marnet::makeSpec()
{
    PluginSpec s;
    s.displayName = "MARNET";
    s.slug = "marnet";
    s.category = "de-esser";
    s.tagline = "takes the sting out of S, T and SH";
    s.palette = {0xFFFFD400, 0xFFFFF27A, 0xFFFF2D95, 0xFF2A9DFF, 0xFF2A2400, 0xFF2E2A05};
    s.displayKind = DisplayKind::curve;
    s.groupNames = {"Sibilance", "Mode", "Output"};

    // The frequency range of 4500 to 8000 Hz is repeated in suggestFromSprinkle, both as a clamp
    // and as the span of its resonance search; keep them in step.
    s.params = {
        makeFloatParam ("freq", "Frequency", "Hz", 4500.0f, 8000.0f, 6390.0f, 0.0f, 0, 0),
        makeFloatParam ("thr", "Threshold", "dB", -60.0f, 0.0f, -30.0f, 0.0f, 0, 1),
        makeFloatParam ("range", "Range", "dB", 0.0f, 24.0f, 10.0f, 0.0f, 0, 1),
        makeSwitchParam ("mode", "Mode", {"SPLIT", "WIDE"}),
        makeSwitchParam ("listen", "Listen", {"OFF", "LISTEN"}),
        makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 2, 1),
    };

    s.moduleNames = {"REDUCTION"};
    s.curveBandCount = 0;
    s.markerStyle = true;
    s.allowMono = false;
    s.titleFlower = false;

    // Mode 1 in the fifth preset selects WIDE. No preset mentions listen or out.
    s.presets = {{
        {{"freq", 6000.0f}, {"thr", -32.0f}, {"range", 8.0f}},
        {{"freq", 5200.0f}, {"thr", -36.0f}, {"range", 6.0f}},
        {{"freq", 7200.0f}, {"thr", -28.0f}, {"range", 14.0f}},
        {{"freq", 7800.0f}, {"thr", -34.0f}, {"range", 9.0f}},
        {{"freq", 5800.0f}, {"thr", -30.0f}, {"range", 10.0f}, {"mode", 1.0f}},
        {{"freq", 6800.0f}, {"thr", -40.0f}, {"range", 5.0f}},
        {{"freq", 6390.0f}, {"thr", -36.9f}, {"range", 9.63f}},
    }};

    return s;
}

} // namespace orvane

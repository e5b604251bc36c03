/*
 * Describes Hobrin's parameters, texts and presets in one specification that is built on first use
 * and then shared. The processor reads values by position, so the parameters must keep the order
 * amount, sens, smooth, mode, out.
 */
#include "Hobrin.h"

namespace orvane
{

const PluginSpec& hobrin::getSpec()
{
    // Concurrent first calls still build it only once, and later calls return the same object.
    static const PluginSpec spec = makeSpec();
    return spec;
}

ParamSpec hobrin::makeNoisePrintParam (const juce::StringArray& choices)
{
    // The processor compares the rounded value with NoisePrintMode, so the choices must stay in
    // the order of that enum.
    return makeChoiceParam ("mode", "Noise Print", choices, 0.0f, 1);
}

PluginSpec hobrin::makeSpec()
{
    PluginSpec s;
    s.displayName = "HOBRIN";
    s.slug = "hobrin";
    s.category = "noise suppressor";
    s.tagline = "spectral hiss and hum cleanup";
    s.palette = {0xFFFF3B5C, 0xFFF4F4F4, 0xFF1FD1A1, 0xFFD0103A, 0xFF1B1030, 0xFF0B2E2A};
    s.displayKind = DisplayKind::curve;
    s.groupNames = {"Suppress", "Detector", "Output"};

    s.params = {
        makeFloatParam ("amount", "Reduction", "dB", 0.0f, 40.0f, 12.0f, 0.0f, 0, 1),
        makeFloatParam ("sens", "Sensitivity", "dB", -6.0f, 12.0f, 3.0f, 0.0f, 1, 1),
        makeFloatParam ("smooth", "Smoothing", "%", 0.0f, 100.0f, 50.0f, 0.0f, 1, 0),
        makeNoisePrintParam ({"ADAPT", "LEARN", "FREEZE"}),
        makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 2, 1),
    };

    s.moduleNames = {"AVG REDUCTION"};
    s.curveBandCount = 0;
    s.markerStyle = false;
    s.allowMono = false;
    s.titleFlower = false;

    // Presets go by id; none of them names "mode" or "out".
    s.presets = {{
        {{"amount", 14.0f}, {"sens", 4.0f}, {"smooth", 60.0f}},
        {{"amount", 9.0f}, {"sens", 2.0f}, {"smooth", 80.0f}},
        {{"amount", 20.0f}, {"sens", 5.0f}, {"smooth", 40.0f}},
        {{"amount", 6.0f}, {"sens", 1.0f}, {"smooth", 70.0f}},
        {{"amount", 12.0f}, {"sens", 3.0f}, {"smooth", 90.0f}},
        {{"amount", 24.0f}, {"sens", 6.0f}, {"smooth", 55.0f}},
        {{"amount", 36.9f}, {"sens", 6.39f}, {"smooth", 96.3f}},
    }};

    return s;
}

} // namespace orvane

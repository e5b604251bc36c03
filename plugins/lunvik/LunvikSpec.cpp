/*
 * Describes a compressor with seven parameters, one meter and a VU display. syncParameters reads
 * the parameters by position, so the list must keep its order, while presets and suggestions find
 * them by id.
 */
#include "Lunvik.h"

namespace orvane
{

const PluginSpec& lunvik::getSpec()
{
    // Built on the first call and shared from then on; concurrent first calls wait for the one
    // that builds it.
    static const PluginSpec spec = makeSpec();
    return spec;
}

ParamSpec lunvik::makeModeParam (const char* id, const char* name, const juce::StringArray& choices)
{
    // The default and the group are fixed at 0, so the helper fits switches that belong to the
    // first group and start on their first choice.
    return makeChoiceParam (id, name, choices, 0.0f, 0);
}

PluginSpec lunvik::makeSpec()
{
    PluginSpec s;
    s.displayName = "LUNVIK";
    s.slug = "lunvik";
    s.category = "opto compressor";
    s.tagline = "light-cell leveling with a memory";
    s.palette = {0xFFF2B35E, 0xFFFFDCA0, 0xFFE0457B, 0xFF8A4B1F, 0xFF3A1F0F, 0xFF3A2414};
    s.displayKind = DisplayKind::vu;
    s.groupNames = {"Leveling", "Opto Cell", "Tube"};

    s.params = {
        makeFloatParam ("pr", "Peak Reduction", "", 0.0f, 100.0f, 40.0f, 0.0f, 0, 0),
        makeFloatParam ("gain", "Gain", "dB", -12.0f, 30.0f, 0.0f, 0.0f, 0, 1),
        makeModeParam ("mode", "Mode", {"COMPRESS", "LIMIT"}),
        makeFloatParam ("emph", "Emphasis", "%", 0.0f, 100.0f, 50.0f, 0.0f, 1, 0),
        makeFloatParam ("mem", "Memory", "%", 0.0f, 100.0f, 70.0f, 0.0f, 1, 0),
        makeFloatParam ("drive", "Drive", "%", 0.0f, 100.0f, 20.0f, 0.0f, 2, 0),
        makeFloatParam ("mix", "Mix", "%", 0.0f, 100.0f, 100.0f, 0.0f, 2, 0),
    };

    // One name for the one meter slot that processDsp fills.
    s.moduleNames = {"GAIN REDUCTION"};
    s.curveBandCount = 0;
    s.markerStyle = false;
    s.allowMono = false;
    s.titleFlower = false;

    // A switch is set by the number of its choice: mode 1 selects LIMIT, which only the third
    // preset does.
    s.presets = {{
        {{"pr", 35.0f}, {"gain", 3.0f}, {"mem", 60.0f}, {"drive", 15.0f}},
        {{"pr", 55.0f}, {"gain", 6.0f}, {"mem", 95.0f}, {"emph", 20.0f}, {"drive", 25.0f}},
        {{"pr", 70.0f}, {"gain", 8.0f}, {"mode", 1.0f}, {"emph", 70.0f}, {"mem", 40.0f}, {"drive", 35.0f}},
        {{"pr", 30.0f}, {"gain", 2.5f}, {"emph", 85.0f}, {"mem", 30.0f}, {"drive", 10.0f}},
        {{"pr", 60.0f}, {"gain", 7.0f}, {"mix", 55.0f}, {"mem", 80.0f}, {"drive", 30.0f}},
        {{"pr", 45.0f}, {"gain", 5.0f}, {"drive", 60.0f}, {"emph", 40.0f}},
        {{"pr", 63.9f}, {"gain", 9.63f}, {"emph", 39.6f}, {"mem", 96.3f}, {"drive", 36.9f}, {"mix", 96.3f}},
    }};

    return s;
}

} // namespace orvane

/*
 * Describes the compressor: texts, colours, six parameters, three meter names and the presets. It
 * is built on first use and shared by reference afterwards. Parameter positions serve the audio
 * code and ids serve the presets and suggestions, so a renamed or moved entry affects code
 * elsewhere.
 */
#include "Yarrel.h"

namespace orvane
{

const PluginSpec& yarrel::getSpec()
{
    // The first call runs makeSpec; later calls return the same object.
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec yarrel::makeSpec()
{
    PluginSpec s;
    s.displayName = "YARREL";
    s.slug = "yarrel";
    s.category = "vocal compressor";
    s.tagline = "gate, lift, squeeze, ceiling: one knob does the work";
    s.palette = {0xFF6A1FE0, 0xFF9D5CFF, 0xFFFF5EC4, 0xFF3CFF9E, 0xFFFFFFFF, 0xFF1D0A3D};
    s.displayKind = DisplayKind::vu;
    s.groupNames = {"Compress", "Dynamics", "Output"};

    s.params = {
        makeFloatParam ("comp", "Compress", "%", 0.0f, 100.0f, 50.0f, 0.0f, 0, 0),
        makeFloatParam ("gate", "Gate", "dB", -90.0f, -20.0f, -60.0f, 0.0f, 1, 1),
        makeFloatParam ("energy", "Energy", "%", 0.0f, 100.0f, 30.0f, 0.0f, 1, 0),
        makeFloatParam ("rel", "Release", "ms", 20.0f, 1000.0f, 120.0f, 150.0f, 1, 0),
        makeFloatParam ("ceil", "Ceiling", "dB", -12.0f, 0.0f, -1.0f, 0.0f, 2, 1),
        makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 2, 1),
    };

    // Same order as the meter slots filled in processDsp.
    s.moduleNames = {"COMPRESSION", "GATE", "ENERGY LIFT"};

    // Ids may come in any order and be left out: gate is named after rel here although it precedes
    // it in the parameter list, and no preset names out.
    s.presets = {{
        {{"comp", 45.0f}, {"energy", 25.0f}, {"rel", 150.0f}},
        {{"comp", 65.0f}, {"energy", 10.0f}, {"rel", 300.0f}, {"gate", -55.0f}},
        {{"comp", 75.0f}, {"energy", 50.0f}, {"rel", 80.0f}, {"ceil", -2.0f}},
        {{"comp", 35.0f}, {"energy", 45.0f}, {"rel", 90.0f}},
        {{"comp", 55.0f}, {"energy", 20.0f}, {"rel", 220.0f}, {"gate", -66.0f}},
        {{"comp", 85.0f}, {"energy", 35.0f}, {"rel", 110.0f}, {"ceil", -3.0f}},
        {{"comp", 63.9f}, {"energy", 39.6f}, {"rel", 369.0f}, {"gate", -69.0f}, {"ceil", -3.0f}},
    }};

    return s;
}

} // namespace orvane

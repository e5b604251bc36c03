/*
 * Describes the widener once for the whole program: texts, six parameters and presets. The list
 * order is tied to syncParameters, which reads positions 0 to 5, while presets and suggestions
 * name parameters by id.
 */
#include "Jaskow.h"

namespace orvane
{

const PluginSpec& jaskow::getSpec()
{
    // Built on the first call, even if several threads arrive together; the returned reference
    // stays valid until program exit.
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec jaskow::makeSpec()
{
    PluginSpec s;
    s.displayName = "JASKOW";
    s.slug = "jaskow";
    s.category = "stereo widener";
    s.tagline = "wide on top, mono in the basement";
    s.palette = {0xFF1F5BFF, 0xFF2FB7FF, 0xFF00FFD5, 0xFFFF2D95, 0xFFFFFFFF, 0xFF071A4A};
    s.displayKind = DisplayKind::scope;
    s.groupNames = {"Stereo", "Mono Safety", "Output"};

    // The second-last number is the index into groupNames, so "haas" belongs to Mono Safety and
    // "center" to Output.
    s.params = {
        makeFloatParam ("width", "Width", "%", 0.0f, 200.0f, 140.0f, 0.0f, 0, 0),
        makeFloatParam ("spread", "Spread", "%", 0.0f, 100.0f, 30.0f, 0.0f, 0, 0),
        makeFloatParam ("mono", "Mono Below", "Hz", 20.0f, 500.0f, 120.0f, 120.0f, 1, 0),
        makeFloatParam ("haas", "Haas", "ms", 0.0f, 20.0f, 0.0f, 0.0f, 1, 1),
        makeFloatParam ("center", "Center", "dB", -12.0f, 6.0f, 0.0f, 0.0f, 2, 1),
        makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 2, 1),
    };

    s.allowMono = true;

    // None of the presets names "out"; the frequencies given for "mono" stay within its range of
    // 20 to 500 Hz.
    s.presets = {{
        {{"width", 125.0f}, {"spread", 20.0f}, {"mono", 140.0f}},
        {{"width", 160.0f}, {"spread", 45.0f}, {"mono", 200.0f}, {"center", -1.0f}},
        {{"width", 180.0f}, {"spread", 60.0f}, {"mono", 160.0f}, {"haas", 6.0f}},
        {{"width", 135.0f}, {"spread", 70.0f}, {"mono", 250.0f}},
        {{"width", 150.0f}, {"spread", 35.0f}, {"mono", 120.0f}, {"center", -2.0f}},
        {{"width", 195.0f}, {"spread", 80.0f}, {"mono", 300.0f}, {"center", -3.0f}},
        {{"width", 169.0f}, {"spread", 63.9f}, {"mono", 396.0f}, {"haas", 3.69f}, {"center", -3.0f}},
    }};

    return s;
}

} // namespace orvane

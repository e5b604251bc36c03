/*
 * Describes the rider to the rest of the program: texts, colours, parameters and presets. The
 * description is built once and then shared by reference. Parameters are found by position in
 * syncParameters and by id in the presets and suggestions, so neither can be changed here alone.
 */
#include "Vorrin.h"

namespace orvane
{

const PluginSpec& vorrin::getSpec()
{
    // Initialised on the first call only; a thread that arrives meanwhile waits until makeSpec has
    // returned.
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec vorrin::makeSpec()
{
    PluginSpec s;
    s.displayName = "VORRIN";
    s.slug = "vorrin";
    s.category = "vocal rider";
    s.tagline = "a soft hand on the fader, every word";
    s.palette = {0xFFFF9AD5, 0xFF9FDCFF, 0xFFFF2D95, 0xFF3A7BFF, 0xFF2A1040, 0xFF2A1440};
    s.displayKind = DisplayKind::rider;
    s.groupNames = {"Target", "Rider", "Output"};

    // The rider display reads the first two as target and range.
    s.params = {
        makeFloatParam ("target", "Target", "dB", -40.0f, 0.0f, -18.0f, 0.0f, 0, 1),
        makeFloatParam ("range", "Range", "dB", 0.0f, 12.0f, 6.0f, 0.0f, 0, 1),
        makeFloatParam ("speed", "Speed", "%", 0.0f, 100.0f, 50.0f, 0.0f, 1, 0),
        makeFloatParam ("sens", "Sensitivity", "dB", -80.0f, -20.0f, -50.0f, 0.0f, 1, 1),
        makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 2, 1),
    };

    // Each entry names just the ids it sets: none touches out, and two of them set sens.
    s.presets = {{
        {{"target", -18.0f}, {"range", 5.0f}, {"speed", 45.0f}},
        {{"target", -20.0f}, {"range", 8.0f}, {"speed", 25.0f}},
        {{"target", -16.0f}, {"range", 9.0f}, {"speed", 70.0f}},
        {{"target", -17.0f}, {"range", 4.0f}, {"speed", 85.0f}},
        {{"target", -19.0f}, {"range", 6.0f}, {"speed", 35.0f}, {"sens", -55.0f}},
        {{"target", -14.0f}, {"range", 10.0f}, {"speed", 60.0f}},
        {{"target", -16.9f}, {"range", 9.0f}, {"speed", 63.9f}, {"sens", -39.6f}},
    }};

    return s;
}

} // namespace orvane

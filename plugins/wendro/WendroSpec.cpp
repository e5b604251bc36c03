/*
 * Describes the macro rack: its texts, colours, eight macros, six layer switches, output gain and
 * presets. The description is built on first request and shared from then on. The audio code finds
 * parameters by position, while presets and suggestions name them by id. Position and id therefore
 * both tie this list to the code that reads it.
 */
#include "Wendro.h"

namespace orvane
{

const PluginSpec& wendro::getSpec()
{
    // Built once; calls from several threads at the same time still get one finished object.
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec wendro::makeSpec()
{
    PluginSpec s;
    s.displayName = "WENDRO";
    s.slug = "wendro";
    s.category = "macro rack";
    s.tagline = "six ORVANE layers, eight macros, zero latency";
    s.palette = {0xFFFFF0C8, 0xFFFFB8D9, 0xFF9B5CFF, 0xFFFF4F7B, 0xFF2A1040, 0xFF24123A};
    s.displayKind = DisplayKind::rack;
    s.groupNames = {"Tone", "Dynamics", "Colour", "Layers", "Out"};

    // OFF comes first and so has index 0, ON has index 1; processDsp takes a value above 0.5 as
    // on.
    const juce::StringArray offOn{"OFF", "ON"};

    // The order is fixed by Wendro.h: macros at 0 to 7, switches at firstSwitch (8) to 13 and the
    // output at outputIndex (14). Inserting an entry shifts all later ones, so those constants and
    // the numbers in updateMacros must follow.
    s.params = {
        makeFloatParam ("warmth", "Warmth", "%", 0.0f, 100.0f, 30.0f, 0.0f, 0, 0),
        makeFloatParam ("bright", "Brightness", "%", 0.0f, 100.0f, 35.0f, 0.0f, 0, 0),
        makeFloatParam ("compress", "Compress", "%", 0.0f, 100.0f, 45.0f, 0.0f, 1, 0),
        makeFloatParam ("glue", "Glue", "%", 0.0f, 100.0f, 30.0f, 0.0f, 1, 0),
        makeFloatParam ("deess", "De-ess", "%", 0.0f, 100.0f, 40.0f, 0.0f, 1, 0),
        makeFloatParam ("glisk", "Glisk", "%", 0.0f, 100.0f, 25.0f, 0.0f, 2, 0),
        makeFloatParam ("width", "Width", "%", 0.0f, 100.0f, 30.0f, 0.0f, 2, 0),
        makeFloatParam ("energy", "Energy", "%", 0.0f, 100.0f, 30.0f, 0.0f, 2, 0),
        makeChoiceParam ("on1", "EQ", offOn),
        makeChoiceParam ("on2", "Comp", offOn),
        makeChoiceParam ("on3", "De-ess", offOn),
        makeChoiceParam ("on4", "Glisk", offOn),
        makeChoiceParam ("on5", "Opto", offOn),
        makeChoiceParam ("on6", "Width", offOn),
        makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 4, 1),
    };

    // In layer order: EQ, compressor, de-esser, Glisk harmonics, opto, width.
    s.moduleNames = {"PIRROW EQ", "YARREL COMP", "MARNET DE-ESS", "DOSKEL", "LUNVIK OPTO", "JASKOW"};
    s.curveBandCount = 0;
    s.markerStyle = false;
    s.allowMono = false;
    s.titleFlower = false;

    // The presets set macros only and leave the switches and the output unnamed. The first and the
    // fifth do not name energy either.
    s.presets = {{
        {{"warmth", 35.0f}, {"bright", 40.0f}, {"compress", 40.0f}, {"glue", 25.0f}, {"deess", 45.0f}, {"glisk", 20.0f}, {"width", 25.0f}},
        {{"warmth", 70.0f}, {"bright", 15.0f}, {"compress", 60.0f}, {"glue", 50.0f}, {"deess", 30.0f}, {"glisk", 30.0f}, {"width", 15.0f}, {"energy", 10.0f}},
        {{"warmth", 20.0f}, {"bright", 60.0f}, {"compress", 70.0f}, {"glue", 40.0f}, {"deess", 60.0f}, {"glisk", 45.0f}, {"width", 50.0f}, {"energy", 55.0f}},
        {{"warmth", 15.0f}, {"bright", 75.0f}, {"compress", 35.0f}, {"glue", 20.0f}, {"deess", 55.0f}, {"glisk", 20.0f}, {"width", 40.0f}, {"energy", 45.0f}},
        {{"warmth", 45.0f}, {"bright", 45.0f}, {"compress", 50.0f}, {"glue", 55.0f}, {"deess", 40.0f}, {"glisk", 35.0f}, {"width", 35.0f}},
        {{"warmth", 30.0f}, {"bright", 85.0f}, {"compress", 55.0f}, {"glue", 35.0f}, {"deess", 65.0f}, {"glisk", 60.0f}, {"width", 80.0f}, {"energy", 40.0f}},
        {{"warmth", 33.0f}, {"bright", 66.0f}, {"compress", 63.9f}, {"glue", 39.6f}, {"deess", 69.0f}, {"glisk", 36.9f}, {"width", 96.3f}, {"energy", 33.0f}},
    }};

    return s;
}

} // namespace orvane

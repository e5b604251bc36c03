/*
 * Describes the plugin as data: its parameters with ranges and defaults, their groups, the display
 * settings and the presets. makeSpec() builds the description and getSpec() keeps a single copy of
 * it. Parameter order is part of the contract, because the response curve and the suggestions read
 * values by position; presets refer to ids instead.
 */
#include "Nubrel.h"

namespace orvane
{

const PluginSpec& nubrel::getSpec()
{
    // A function-local static is built on the first call, and the language makes that safe when
    // several threads call at once. Later calls return the same object, so the reference stays
    // valid.
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec nubrel::makeSpec()
{
    PluginSpec s;
    s.displayName = "NUBREL";
    s.slug = "nubrel";
    s.category = "multiband compressor";
    s.tagline = "four bands at 3-6-9 + two floating dynamic bands";
    s.palette = {0xFFFF1F8F, 0xFFFF5CB8, 0xFF00D4FF, 0xFFFFE600, 0xFF1B1030, 0xFF2A0F45};
    s.displayKind = DisplayKind::curve;
    // The group number passed with each parameter below is an index into this list, so inserting
    // or moving a name means renumbering the parameters.
    s.groupNames = {"Crossover", "Low", "Lo-Mid", "Hi-Mid", "High", "Float A", "Float B", "Global"};

    // Positions 0 to 2. The ranges overlap, for instance x1 reaches 2000 Hz while x2 starts at 80
    // Hz, so code reading these values cannot infer ascending order from the ranges.
    s.params = {
        makeFloatParam ("x1", "X Low", "Hz", 40.0f, 2000.0f, 396.0f, 400.0f, 0, 0),
        makeFloatParam ("x2", "X Mid", "Hz", 80.0f, 5000.0f, 639.0f, 800.0f, 0, 0),
        makeFloatParam ("x3", "X High", "Hz", 150.0f, 16000.0f, 963.0f, 1500.0f, 0, 0),
    };

    // Takes positions 3 to 14 in the repeating order threshold, ratio, gain. Counting from 1
    // serves both the ids and the groups, since group 0 is the crossover.
    for (int band = 1; band <= 4; ++band)
    {
        const auto suffix = juce::String (band);
        // The pointer from toRawUTF8() belongs to a temporary string that is gone when the
        // statement ends, so it must not be kept beyond that.
        s.params.push_back (makeFloatParam (("t" + suffix).toRawUTF8(), "Thresh", "dB", -60.0f, 0.0f, -18.0f, 0.0f, band, 1));
        s.params.push_back (makeFloatParam (("r" + suffix).toRawUTF8(), "Ratio", ":1", 1.0f, 20.0f, 3.0f, 4.0f, band, 1));
        s.params.push_back (makeFloatParam (("g" + suffix).toRawUTF8(), "Gain", "dB", -12.0f, 12.0f, 0.0f, 0.0f, band, 1));
    }

    // Positions 15 to 18, then 19 to 22 for the second floating band. Both use the order
    // frequency, Q, threshold, range, which lets the curve code find the Q one place after the
    // frequency.
    s.params.push_back (makeFloatParam ("fa_f", "Freq", "Hz", 1000.0f, 16000.0f, 3960.0f, 4000.0f, 5, 0));
    s.params.push_back (makeFloatParam ("fa_q", "Q", "", 0.3f, 8.0f, 2.0f, 2.0f, 5, 2));
    s.params.push_back (makeFloatParam ("fa_t", "Thresh", "dB", -60.0f, 0.0f, -30.0f, 0.0f, 5, 1));
    s.params.push_back (makeFloatParam ("fa_r", "Range", "dB", -18.0f, 18.0f, -4.0f, 0.0f, 5, 1));
    s.params.push_back (makeFloatParam ("fb_f", "Freq", "Hz", 1000.0f, 20000.0f, 9630.0f, 6000.0f, 6, 0));
    s.params.push_back (makeFloatParam ("fb_q", "Q", "", 0.3f, 8.0f, 2.0f, 2.0f, 6, 2));
    s.params.push_back (makeFloatParam ("fb_t", "Thresh", "dB", -60.0f, 0.0f, -30.0f, 0.0f, 6, 1));
    s.params.push_back (makeFloatParam ("fb_r", "Range", "dB", -18.0f, 18.0f, -3.0f, 0.0f, 6, 1));
    // Global parameters come last, at positions 23 to 27, so they do not shift the band positions.
    s.params.push_back (makeFloatParam ("att", "Attack", "ms", 0.1f, 200.0f, 10.0f, 15.0f, 7, 1));
    s.params.push_back (makeFloatParam ("rel", "Release", "ms", 10.0f, 2000.0f, 120.0f, 200.0f, 7, 0));
    s.params.push_back (makeFloatParam ("knee", "Knee", "dB", 0.0f, 24.0f, 6.0f, 0.0f, 7, 1));
    s.params.push_back (makeFloatParam ("mix", "Mix", "%", 0.0f, 100.0f, 100.0f, 0.0f, 7, 0));
    s.params.push_back (makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 7, 1));

    s.moduleNames = {"LOW", "LO-MID", "HI-MID", "HIGH", "FLOAT A", "FLOAT B"};
    // Four bands correspond to the three split frequencies returned by bandSplitFrequencies().
    s.curveBandCount = 4;
    s.markerStyle = false;
    s.allowMono = false;
    s.titleFlower = true;

    // Each preset names only some parameters, by id. A range of 0 gives a floating band 0 dB at
    // any level, and a positive one boosts: with fb_t -40 and fb_r 4 the full +4 dB is reached at
    // -28 dB.
    s.presets = {{
        {{"t1", -22.0f}, {"t2", -20.0f}, {"t3", -20.0f}, {"t4", -24.0f}, {"r4", 2.5f}, {"att", 18.0f}, {"rel", 260.0f}, {"fb_r", -2.0f}},
        {{"x1", 120.0f}, {"x2", 396.0f}, {"x3", 2400.0f}, {"t1", -26.0f}, {"r1", 4.0f}, {"g1", 2.0f}, {"rel", 400.0f}, {"att", 25.0f}, {"fa_r", 0.0f}, {"fb_r", 0.0f}},
        {{"x1", 200.0f}, {"x2", 1200.0f}, {"x3", 5000.0f}, {"t3", -26.0f}, {"r3", 5.0f}, {"t4", -28.0f}, {"r4", 4.0f}, {"fa_f", 5200.0f}, {"fa_r", -6.0f}, {"att", 3.0f}, {"rel", 90.0f}},
        {{"x1", 250.0f}, {"x2", 2000.0f}, {"x3", 8000.0f}, {"t4", -30.0f}, {"r4", 2.0f}, {"g4", 2.5f}, {"fa_f", 3200.0f}, {"fa_r", -5.0f}, {"fb_f", 7400.0f}, {"fb_r", -6.0f}, {"att", 1.0f}, {"rel", 60.0f}},
        {{"t1", -16.0f}, {"t2", -16.0f}, {"t3", -16.0f}, {"t4", -16.0f}, {"r1", 2.0f}, {"r2", 2.0f}, {"r3", 2.0f}, {"r4", 2.0f}, {"rel", 600.0f}, {"att", 40.0f}, {"mix", 60.0f}},
        {{"x1", 150.0f}, {"x2", 900.0f}, {"x3", 6000.0f}, {"t4", -20.0f}, {"g4", 3.0f}, {"fb_f", 12000.0f}, {"fb_r", 4.0f}, {"fb_t", -40.0f}, {"knee", 12.0f}, {"rel", 300.0f}},
        {{"x1", 396.0f}, {"x2", 639.0f}, {"x3", 963.0f}, {"t1", -21.0f}, {"t2", -24.0f}, {"t3", -27.0f}, {"r1", 3.0f}, {"r2", 6.0f}, {"r3", 9.0f}, {"fa_f", 3960.0f}, {"fb_f", 9630.0f}, {"fa_q", 3.0f}, {"fb_q", 6.0f}, {"fa_r", -3.0f}, {"fb_r", -6.0f}, {"att", 3.0f}, {"rel", 369.0f}, {"knee", 9.0f}},
    }};

    return s;
}

} // namespace orvane

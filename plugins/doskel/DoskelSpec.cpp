/*
 * Builds Doskel's description once and hands out a reference to it. The parameter order is a
 * contract with the rest of the class, which reads values by position: three crossovers, a drive
 * and level pair for each band, then character and output. Presets go by id and do not depend on
 * that order.
 */
#include "Doskel.h"

namespace orvane
{

const PluginSpec& doskel::getSpec()
{
    // A function-local static is initialised once even with concurrent first calls, and the
    // reference stays valid until program exit.
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec doskel::makeSpec()
{
    PluginSpec s;
    s.displayName = "DOSKEL";
    s.slug = "doskel";
    s.category = "harmonic enhancer";
    s.tagline = "anti-aliased harmonics in four bands";
    s.palette = {0xFFFF7A00, 0xFFFFA63D, 0xFFFFE600, 0xFFD4146A, 0xFF2A1000, 0xFF3A1600};
    s.displayKind = DisplayKind::curve;
    s.groupNames = {"Crossover", "Low", "Lo-Mid", "Hi-Mid", "High", "Global"};

    s.params = {
        makeFloatParam ("x1", "X Low", "Hz", 40.0f, 2000.0f, 396.0f, 400.0f, 0, 0),
        makeFloatParam ("x2", "X Mid", "Hz", 80.0f, 5000.0f, 639.0f, 800.0f, 0, 0),
        makeFloatParam ("x3", "X High", "Hz", 150.0f, 16000.0f, 963.0f, 1500.0f, 0, 0),
    };

    const float driveDefaults[] = {30.0f, 15.0f, 20.0f, 35.0f};

    // Counting from 1 lets the band number serve as id suffix and as group index, since group 0
    // holds the crossovers; only the defaults need band - 1.
    for (int band = 1; band <= 4; ++band)
    {
        const auto suffix = juce::String (band);
        // The joined string is a temporary that lives until the end of the statement, so its raw
        // pointer is valid during the call.
        s.params.push_back (makeFloatParam (("d" + suffix).toRawUTF8(), "Glisk", "%", 0.0f, 100.0f, driveDefaults[band - 1], 0.0f, band, 0));
        s.params.push_back (makeFloatParam (("l" + suffix).toRawUTF8(), "Level", "dB", -12.0f, 12.0f, 0.0f, 0.0f, band, 1));
    }

    // These two land at 11 and 12, after 3 crossovers and 4 pairs.
    s.params.push_back (makeFloatParam ("char", "Character", "%", 0.0f, 100.0f, 40.0f, 0.0f, 5, 0));
    s.params.push_back (makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 5, 1));

    s.moduleNames = {"LOW", "LO-MID", "HI-MID", "HIGH"};
    s.curveBandCount = 0;
    s.markerStyle = false;
    s.allowMono = false;
    s.titleFlower = false;

    s.presets = {{
        {{"d1", 20.0f}, {"d2", 10.0f}, {"d3", 15.0f}, {"d4", 30.0f}, {"l4", 1.5f}, {"char", 30.0f}},
        {{"x1", 90.0f}, {"x2", 396.0f}, {"x3", 3000.0f}, {"d1", 55.0f}, {"l1", 2.0f}, {"char", 80.0f}},
        {{"x1", 200.0f}, {"x2", 1200.0f}, {"x3", 5000.0f}, {"d3", 50.0f}, {"d4", 45.0f}, {"char", 15.0f}},
        {{"x1", 300.0f}, {"x2", 2500.0f}, {"x3", 8000.0f}, {"d4", 60.0f}, {"l4", 3.0f}, {"char", 50.0f}},
        {{"d1", 35.0f}, {"d2", 35.0f}, {"d3", 35.0f}, {"d4", 35.0f}, {"char", 55.0f}},
        {{"x3", 6000.0f}, {"d4", 70.0f}, {"l4", 2.0f}, {"d3", 30.0f}, {"char", 70.0f}},
        {{"x1", 396.0f}, {"x2", 639.0f}, {"x3", 963.0f}, {"d1", 33.0f}, {"d2", 66.0f}, {"d3", 99.0f}, {"d4", 36.9f}, {"char", 69.0f}},
    }};

    return s;
}

} // namespace orvane

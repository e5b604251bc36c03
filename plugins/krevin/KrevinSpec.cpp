/*
 * Builds the description that the processor is constructed with: texts, colours, parameters and
 * presets. A parameter's position in the list is the index by which syncParameters and the display
 * hooks read it, so inserting, removing or reordering entries means changing those readers too.
 * Presets and suggestions refer to parameters by id instead.
 */
#include "Krevin.h"

namespace orvane
{

const PluginSpec& krevin::getSpec()
{
    // A local static is initialised once, and threads that arrive during that first call wait for
    // it to finish.
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec krevin::makeSpec()
{
    PluginSpec s;
    s.displayName = "KREVIN";
    s.slug = "krevin";
    s.category = "four-band dynamics";
    s.tagline = "range down to compress, range up to expand";
    s.palette = {0xFF57C22A, 0xFFA6E84A, 0xFFFF2D95, 0xFF1B6B2A, 0xFF10240A, 0xFF0F2D1A};
    s.displayKind = DisplayKind::curve;
    s.groupNames = {"Crossover", "Low", "Lo-Mid", "Hi-Mid", "High", "Global"};

    // The crossovers take indices 0 to 2. Their ranges overlap, with x1 reaching 2000 Hz and x2
    // starting at 80 Hz, so the ranges alone do not guarantee a rising order.
    s.params = {
        makeFloatParam ("x1", "X Low", "Hz", 40.0f, 2000.0f, 396.0f, 400.0f, 0, 0),
        makeFloatParam ("x2", "X Mid", "Hz", 80.0f, 5000.0f, 639.0f, 800.0f, 0, 0),
        makeFloatParam ("x3", "X High", "Hz", 150.0f, 16000.0f, 963.0f, 1500.0f, 0, 0),
    };

    // Attack and release shorten from the lowest band to the highest.
    const float attackMs[] = {25.0f, 15.0f, 8.0f, 4.0f};
    // These defaults differ from the engine's own initial times, which syncParameters overwrites
    // before a block is processed.
    const float releaseMs[] = {250.0f, 160.0f, 110.0f, 70.0f};

    for (int band = 1; band <= 4; ++band)
    {
        const auto n = juce::String (band);
        const auto i = (size_t) band - 1;
        // The five pushes must keep this order, as the processor reads threshold, range, attack,
        // release and gain from consecutive indices. The pointer from toRawUTF8 is valid only
        // until the end of its statement.
        s.params.push_back (makeFloatParam (("t" + n).toRawUTF8(), "Thresh", "dB", -60.0f, 0.0f, -24.0f, 0.0f, band, 1));
        s.params.push_back (makeFloatParam (("rg" + n).toRawUTF8(), "Range", "dB", -24.0f, 24.0f, -6.0f, 0.0f, band, 1));
        s.params.push_back (makeFloatParam (("a" + n).toRawUTF8(), "Attack", "ms", 0.1f, 200.0f, attackMs[i], 15.0f, band, 1));
        s.params.push_back (makeFloatParam (("r" + n).toRawUTF8(), "Release", "ms", 10.0f, 2000.0f, releaseMs[i], 200.0f, band, 0));
        s.params.push_back (makeFloatParam (("g" + n).toRawUTF8(), "Gain", "dB", -12.0f, 12.0f, 0.0f, 0.0f, band, 1));
    }

    // The knee lands at index 23 and the output at 24, right after the 3 crossovers and 4 * 5 band
    // values.
    s.params.push_back (makeFloatParam ("knee", "Knee", "dB", 0.0f, 24.0f, 8.0f, 0.0f, 5, 1));
    s.params.push_back (makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 5, 1));

    s.moduleNames = {"LOW", "LO-MID", "HI-MID", "HIGH"};
    s.curveBandCount = 4;
    s.markerStyle = false;
    s.allowMono = false;
    s.titleFlower = false;

    // Ids must match the list above. Where a preset sets the crossovers, they rise from x1 to x3.
    s.presets = {{
        {{"rg1", -4.0f}, {"rg2", -3.0f}, {"rg3", -3.0f}, {"rg4", -2.0f}, {"t4", -30.0f}},
        {{"x1", 90.0f}, {"x2", 396.0f}, {"x3", 3000.0f}, {"rg1", -8.0f}, {"t1", -28.0f}, {"a1", 40.0f}, {"r1", 500.0f}, {"g1", 3.0f}},
        {{"x1", 200.0f}, {"x2", 1500.0f}, {"x3", 6000.0f}, {"rg3", -9.0f}, {"t3", -30.0f}, {"rg4", -6.0f}, {"a3", 1.0f}, {"a4", 0.5f}},
        {{"x1", 300.0f}, {"x2", 2500.0f}, {"x3", 9000.0f}, {"rg4", 6.0f}, {"t4", -36.0f}, {"rg3", -4.0f}, {"a4", 2.0f}, {"r4", 60.0f}},
        {{"rg1", -3.0f}, {"rg2", 3.0f}, {"rg3", 3.0f}, {"rg4", -3.0f}, {"t2", -34.0f}, {"t3", -34.0f}, {"knee", 14.0f}},
        {{"x1", 150.0f}, {"x2", 800.0f}, {"x3", 7000.0f}, {"rg4", 9.0f}, {"t4", -40.0f}, {"g4", 1.5f}, {"rg1", -5.0f}, {"knee", 16.0f}},
        {{"x1", 396.0f}, {"x2", 639.0f}, {"x3", 963.0f}, {"rg1", -3.0f}, {"rg2", -6.0f}, {"rg3", -9.0f}, {"rg4", 3.0f}, {"t1", -21.0f}, {"t2", -24.0f}, {"t3", -27.0f}, {"a1", 9.0f}, {"a2", 6.0f}, {"a3", 3.0f}, {"r1", 369.0f}, {"r2", 369.0f}, {"r3", 369.0f}, {"knee", 9.0f}},
    }};

    return s;
}

} // namespace orvane

/*
 * Describes the equaliser as data: 20 parameters, their groups, display settings and presets. A
 * table supplies what differs between the six bands, and a loop turns it into three parameters
 * each, followed by the two global ones. The audio and curve code read these by position, so the
 * order must stay as it is.
 */
#include "Pirrow.h"

#include <cmath>

namespace orvane
{

const PluginSpec& pirrow::getSpec()
{
    static const PluginSpec spec = makeSpec();
    return spec;
}

PluginSpec pirrow::makeSpec()
{
    PluginSpec s;
    s.displayName = "PIRROW";
    s.slug = "pirrow";
    s.category = "six-band equaliser";
    s.tagline = "juicy bells on the 3-6-9 grid";
    s.palette = {0xFFFF4F7B, 0xFF3ED16B, 0xFF1B1030, 0xFF1A7A34, 0xFF1B1030, 0xFF2A0D18};
    s.displayKind = DisplayKind::curve;
    s.groupNames = {"Low Shelf", "Bell 2", "Bell 3", "Bell 4", "Bell 5", "High Shelf", "Global"};

    struct Band
    {
        float minHz, maxHz, defaultHz, defaultQ;
    };
    // The default frequencies and Q values equal the initial ones in SixBandEq, so a change here
    // should be mirrored there.
    const Band bands[6] = {
        {20.0f, 1000.0f, 39.6f, 0.7f},
        {40.0f, 8000.0f, 396.0f, 1.0f},
        {40.0f, 8000.0f, 639.0f, 1.0f},
        {40.0f, 8000.0f, 963.0f, 1.0f},
        {200.0f, 20000.0f, 3960.0f, 1.0f},
        {1000.0f, 20000.0f, 9630.0f, 0.7f},
    };

    // Ids count from 1 but groups from 0, hence b - 1. Each pass adds frequency, gain and Q in the
    // order that readers expect at 3 * band.
    for (int b = 1; b <= 6; ++b)
    {
        const auto& band = bands[b - 1];
        const auto n = juce::String (b);
        // Frequencies skew around the geometric mean of their range.
        const float centre = std::sqrt (band.minHz * band.maxHz);
        s.params.push_back (makeFloatParam (("f" + n).toRawUTF8(), "Freq", "Hz", band.minHz, band.maxHz, band.defaultHz, centre, b - 1, 0));
        s.params.push_back (makeFloatParam (("g" + n).toRawUTF8(), "Gain", "dB", -18.0f, 18.0f, 0.0f, 0.0f, b - 1, 1));
        s.params.push_back (makeFloatParam (("q" + n).toRawUTF8(), "Q", "", 0.2f, 8.0f, band.defaultQ, 1.2f, b - 1, 2));
    }

    // Positions 18 and 19. The default of 10 Hz lies below lowCutOffHz, so the low cut starts
    // switched off.
    s.params.push_back (makeFloatParam ("hp", "Low Cut", "Hz", 10.0f, 500.0f, 10.0f, 60.0f, 6, 0));
    s.params.push_back (makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 6, 1));

    s.curveBandCount = 0;
    s.markerStyle = true;
    s.allowMono = false;
    s.titleFlower = false;

    // Presets name parameters by id and list only some of them. A band is filtered only if its
    // gain is not 0, so a frequency or Q entry is heard only together with a gain.
    s.presets = {{
        {{"g1", -2.0f}, {"g2", -2.0f}, {"g5", 1.5f}, {"g6", 3.0f}, {"hp", 40.0f}},
        {{"g1", 4.0f}, {"f1", 60.0f}, {"g2", -3.0f}, {"g5", -1.5f}, {"g6", -2.0f}},
        {{"hp", 90.0f}, {"g2", -4.0f}, {"q2", 2.0f}, {"g4", 2.0f}, {"g5", 3.0f}, {"f5", 3000.0f}},
        {{"hp", 120.0f}, {"g3", -2.0f}, {"g5", 2.5f}, {"f5", 5000.0f}, {"g6", 4.5f}, {"f6", 12000.0f}},
        {{"g1", 2.0f}, {"g3", -1.5f}, {"g4", -1.5f}, {"g6", 2.0f}, {"hp", 30.0f}},
        {{"g6", 6.0f}, {"f6", 14000.0f}, {"g5", 2.0f}, {"q5", 0.6f}, {"g2", -3.0f}},
        // "q4" lies above the Q range; applying the preset clamps it to 8.
        {{"g2", 3.0f}, {"g3", 6.0f}, {"g4", 9.0f}, {"q2", 3.96f}, {"q3", 6.39f}, {"q4", 9.63f}, {"g1", -3.0f}, {"g6", 3.0f}, {"hp", 36.9f}},
    }};

    return s;
}

} // namespace orvane

// Which band feeds the Glisk meter, and the SPRINKLE mapping's spectral
// readings at spectra where a moved frequency or cap changes the value.

#include "SprinkleAnalysis.h"
#include "Wendro.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace orvane;
using orvane::test::setParam;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

double bandCentre (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 48.0); }

/** A report heard with 8 dB of dynamics whose band levels follow shapeDb (f). */
SprinkleReport shapedReport (const std::function<double (double)>& shapeDb)
{
    SprinkleReport r;
    r.heard = true;
    for (int i = 0; i < SprinkleReport::numBands; ++i)
        r.bandEnergy[(size_t) i] = 1.0e-6 * std::pow (10.0, shapeDb (bandCentre (i)) / 10.0);
    r.loudDb = -12.0;
    r.quietDb = -20.0;
    r.crestDb = 14.0;
    r.correlation = 0.95;
    return r;
}

float suggestion (const SprinkleReport& report, const char* id)
{
    Wendro rack;
    for (const auto& pv : rack.suggestFromSprinkle (report))
        if (pv.id == id)
            return pv.value;
    ADD_FAILURE() << id;
    return -1.0f;
}

// Falls 3 dB per octave faster than the tilt above 2 kHz, so the high octaves
// read below the mid-range and every octave reads differently.
double steepTop (double hz) { return hz > 2000.0 ? -6.0 * std::log2 (hz / 2000.0) : 0.0; }
// The top gone from 1.8 kHz on.
double cutTop (double hz) { return hz > 1800.0 ? -40.0 : 0.0; }
} // namespace

TEST (WendroSound, SprinkleSpectralReadings)
{
    const auto steep = shapedReport (steepTop);
    const auto cut = shapedReport (cutTop);

    struct Case
    {
        const char* what;
        const SprinkleReport& report;
        const char* id;
        float expected;
    };
    const Case cases[] = {
        // "bright" = 35 - 8 E(8000): 8 kHz reads 3 dB below the reference here.
        {"bright from the 8 kHz octave", steep, "bright", (float) (35.0 - 8.0 * bandExcessDb (steep.bandEnergy, 8000.0))},
        // "glisk" = 25 - 5 E(3000), at most 80.
        {"glisk from the 3 kHz octave", steep, "glisk", (float) (25.0 - 5.0 * bandExcessDb (steep.bandEnergy, 3000.0))},
        {"glisk held at 80", cut, "glisk", 80.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (suggestion (c.report, c.id), c.expected, 0.01f) << c.what;

    // The cases sit where the mapping moves: a tenth off the octave's centre
    // would read at least a point differently, and the cut spectrum lies far past the cap.
    EXPECT_GT (std::abs (bandExcessDb (steep.bandEnergy, 8800.0) - bandExcessDb (steep.bandEnergy, 8000.0)) * 8.0, 1.0);
    EXPECT_GT (std::abs (bandExcessDb (steep.bandEnergy, 3300.0) - bandExcessDb (steep.bandEnergy, 3000.0)) * 5.0, 1.0);
    EXPECT_GT (25.0 - 5.0 * bandExcessDb (cut.bandEnergy, 3000.0), 100.0);
    EXPECT_GT (suggestion (steep, "bright"), 40.0f);
}

TEST (WendroSound, DeEssHearsResonancesBetween4500And8000Hz)
{
    // One band 3 dB up on a flat spectrum: bands 38 (5.1 kHz) and 41 (7.85 kHz)
    // are the outermost centres inside the range, 37 (4.4 kHz) and 42 (9.1 kHz)
    // the nearest outside.
    struct Case
    {
        int band;
        bool inside;
    };
    for (const auto& c : {Case{37, false}, Case{38, true}, Case{41, true}, Case{42, false}})
    {
        SCOPED_TRACE (c.band);
        auto r = shapedReport ([] (double)
                               { return 0.0; });
        r.bandEnergy[(size_t) c.band] *= 2.0;
        double prominence = 0.0;
        findResonance (r.bandEnergy, 4500.0, 8000.0, &prominence);
        EXPECT_EQ (prominence > 2.5, c.inside);
        const double expected = 25.0 + 8.0 * prominence + 6.0 * std::max (0.0, bandExcessDb (r.bandEnergy, 6500.0));
        EXPECT_NEAR (suggestion (r, "deess"), (float) expected, 0.01f);
    }
}

TEST (WendroSound, TheGliskMeterShowsTheTopBand)
{
    // Glisk alone, a tone in one band at a time: only a tone above 963 Hz moves meter 3.
    struct Case
    {
        double hz;
        bool topBand;
    };
    for (const auto& c : {Case{100.0, false}, Case{500.0, false}, Case{3000.0, true}, Case{8000.0, true}})
    {
        SCOPED_TRACE (c.hz);
        Wendro rack;
        rack.setRateAndBufferSizeDetails (rate, block);
        for (int k = 1; k <= Wendro::numLayers; ++k)
            setParam (rack, ("on" + juce::String (k)).toRawUTF8(), k == 4 ? 1.0f : 0.0f);
        rack.prepareToPlay (rate, block);

        juce::AudioBuffer<float> audio (2, 16 * block);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, (float) (0.5 * std::sin (2.0 * M_PI * c.hz * i / rate)));
        test::processInBlocks (rack, audio, block);

        const float activity = rack.moduleMeters[3].load();
        if (c.topBand)
            EXPECT_GT (activity, 12.0f);
        else
            EXPECT_LT (activity, 3.0f);
    }
}

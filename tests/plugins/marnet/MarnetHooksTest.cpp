/*
 * Checks what the Marnet processor adds around its de-esser: the response curve and split marker,
 * the hand-over of parameters to SplitDeEsser, and the settings it suggests from a SprinkleReport.
 * The curve test puts a reduction into moduleMeters[0] by hand, the slot that processing fills and
 * responseDbAt reads. The processing test runs a SplitDeEsser of its own beside the processor and
 * demands equal samples. The suggestion tests start from one flat report and alter a few figures,
 * so the expected range can be built up from its parts.
 */
#include "Marnet.h"
#include "SprinkleAnalysis.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::setParam;

namespace
{
void prepareAsHost (OrvaneProcessor& p, double rate, int block)
{
    // In JUCE prepareToPlay alone does not change what getSampleRate returns, so the rate is set
    // first, as a host wrapper does.
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

// Geometric middle of band i when 20 Hz to 20 kHz is cut into 48 equal ratios of about 1.155; band
// 39 lies at about 5885 Hz.
double bandCentre (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 48.0); }

SprinkleReport flatReport()
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (1e-6);
    r.sibilanceDb = -35.0;
    r.sibilanceHz = 6100.0;
    return r;
}
} // namespace

TEST (MarnetHooks, SplitCurveAroundTheDefaultSplitFrequency)
{
    Marnet p;
    EXPECT_TRUE (p.hasResponseCurve());
    EXPECT_EQ (p.responseDbAt (8000.0), 0.0); // no reduction published yet

    p.moduleMeters[0].store (6.0f);
    const double split = 6390.0 / 1.45; // 4406.9 Hz
    EXPECT_NEAR (split, 4406.9, 0.05);
    const double lowEdge = split * std::pow (2.0, -1.0 / 3.0); // about 3497.8 Hz
    const double highEdge = split * std::pow (2.0, 1.0 / 3.0); // about 5552.3 Hz
    EXPECT_NEAR (lowEdge, 3497.8, 0.05);
    EXPECT_NEAR (highEdge, 5552.3, 0.05);

    EXPECT_EQ (p.responseDbAt (100.0), 0.0);
    EXPECT_NEAR (p.responseDbAt (lowEdge * 0.999), 0.0, 1e-12);
    EXPECT_NEAR (p.responseDbAt (split), -3.0, 1e-4);
    EXPECT_NEAR (p.responseDbAt (highEdge * 1.001), -6.0, 1e-12);
    EXPECT_NEAR (p.responseDbAt (20000.0), -6.0, 1e-12);
    // The reduction runs in a straight line over log frequency: a sixth of an octave above the
    // split is three quarters of the way along the ramp, 0.75 x 6 = 4.5 dB.
    EXPECT_NEAR (p.responseDbAt (split * std::pow (2.0, 1.0 / 6.0)), -4.5, 1e-4);

    // WIDE is the full reduction everywhere; LISTEN does not change the curve.
    setParam (p, "listen", 1.0f);
    EXPECT_NEAR (p.responseDbAt (split), -3.0, 1e-4);
    setParam (p, "mode", 1.0f);
    for (double hz : {20.0, 1000.0, 20000.0})
        EXPECT_EQ (p.responseDbAt (hz), -6.0);
}

TEST (MarnetHooks, MarkerIsTheLiveFrequency)
{
    Marnet p;
    ASSERT_EQ (p.bandSplitFrequencies().size(), 1u);
    // The marker shows the freq setting itself, not the split 1.45 times lower on which the
    // curve's ramp is centred.
    EXPECT_NEAR (p.bandSplitFrequencies()[0], 6390.0, 1e-2);
    setParam (p, "freq", 5000.0f);
    EXPECT_NEAR (p.bandSplitFrequencies()[0], 5000.0, 1e-2);
}

TEST (MarnetHooks, ProcessorFeedsTheDeEsserByPositionAndPublishesTheMeter)
{
    Marnet p;
    setParam (p, "freq", 7000.0f);
    setParam (p, "thr", -40.0f);
    setParam (p, "range", 12.0f);
    setParam (p, "mode", 1.0f);
    setParam (p, "out", -2.0f);
    prepareAsHost (p, 44100.0, 256);

    SplitDeEsser reference;
    reference.sampleRate = 44100.0;
    // Read back from the processor instead of repeated as literals: both sides then hold the same
    // float rounding, which the exact comparison below needs.
    reference.freqHz = (double) p.getParamValue (0);
    reference.thresholdDb = (double) p.getParamValue (1);
    reference.rangeDb = (double) p.getParamValue (2);
    reference.wide = true;
    reference.outputDb = (double) p.getParamValue (5);

    std::mt19937 rng (3);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    juce::AudioBuffer<double> audio (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            audio.setSample (ch, i, (double) d (rng));
    auto expected = audio;

    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    reference.process (expected.getArrayOfWritePointers(), 2, 256);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (audio.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;

    // Without real reduction the meter check would pass as 0 == 0.
    ASSERT_GT (reference.maxReductionDb, 0.0);
    EXPECT_EQ (p.moduleMeters[0].load(), (float) reference.maxReductionDb);
    for (size_t m = 1; m < 6; ++m)
        EXPECT_EQ (p.moduleMeters[m].load(), 0.0f);

    // A call without samples publishes 0.
    p.processDsp (audio.getArrayOfWritePointers(), 2, 0);
    EXPECT_EQ (p.moduleMeters[0].load(), 0.0f);
}

TEST (MarnetSprinkle, FiveSuggestionsWithWorkedNumbers)
{
    Marnet p;
    const auto list = p.suggestFromSprinkle (flatReport());
    juce::StringArray ids;
    for (const auto& pv : list)
        ids.add (pv.id);
    EXPECT_EQ (ids.joinIntoString (" "), "freq thr range mode listen");

    auto s = asMap (list);
    EXPECT_FLOAT_EQ (s["freq"], 6100.0f);
    EXPECT_FLOAT_EQ (s["thr"], -36.0f);
    // Flat: no prominence, the 6 kHz octave only carries the +3 dB per octave tilt.
    EXPECT_NEAR (s["range"], 3.0 * std::log2 (3.0) + 6.0, 1e-4); // 10.75 dB
    EXPECT_EQ (s["mode"], 0.0f);
    EXPECT_EQ (s["listen"], 0.0f);
}

TEST (MarnetSprinkle, ClampsAndProminence)
{
    struct Case
    {
        double sibilanceHz, sibilanceDb, boostDb;
        float freq, thr;
    };
    // freq is held to 4500..8000 Hz, and thr is sibilanceDb - 1 held to -60..0 dB: -59.5 gives
    // -60.5 and so -60, while -20 gives -21.
    const Case cases[] = {
        {3000.0, 5.0, 0.0, 4500.0f, 0.0f},      // no threshold above 0 dB
        {9000.0, -100.0, 0.0, 8000.0f, -60.0f}, // no sibilance frame measured
        {6390.0, -59.5, 3.0, 6390.0f, -60.0f},
        {4500.0, -20.0, 12.0, 4500.0f, -21.0f},
    };

    Marnet p;
    for (const auto& c : cases)
    {
        auto r = flatReport();
        r.sibilanceHz = c.sibilanceHz;
        r.sibilanceDb = c.sibilanceDb;
        int i = 0;
        // Stops at band 39, the first centre at or above 5500 Hz; its neighbours stay flat, so its
        // prominence equals the boost.
        while (bandCentre (i) < 5500.0)
            ++i;
        r.bandEnergy[(size_t) i] *= std::pow (10.0, c.boostDb / 10.0);

        auto s = asMap (p.suggestFromSprinkle (r));
        EXPECT_FLOAT_EQ (s["freq"], c.freq) << c.sibilanceHz;
        EXPECT_FLOAT_EQ (s["thr"], c.thr) << c.sibilanceDb;

        const double expectedRange = std::max (0.0, bandExcessDb (r.bandEnergy, 6000.0)) + 1.5 * c.boostDb + 6.0;
        EXPECT_NEAR (s["range"], std::min (16.0, std::max (4.0, expectedRange)), 1e-4) << c.boostDb;
    }

    // A dull report still gets at least 4 dB of range.
    auto dull = flatReport();
    // With these bands 60 dB down the excess turns negative and counts as 0, and no band stands
    // out, so the fixed 6 dB is left.
    for (int i = 0; i < SprinkleReport::numBands; ++i)
        if (bandCentre (i) > 3000.0)
            dull.bandEnergy[(size_t) i] = 1e-12;
    EXPECT_FLOAT_EQ (asMap (p.suggestFromSprinkle (dull))["range"], 6.0f);

    // A 12 dB sibilant peak hits the 16 dB ceiling.
    auto harsh = flatReport();
    int i = 0;
    while (bandCentre (i) < 5500.0)
        ++i;
    // A factor of 10^1.2 in energy is 12 dB; 1.5 x 12 + 6 is already 24 dB before the cap.
    harsh.bandEnergy[(size_t) i] *= std::pow (10.0, 1.2);
    EXPECT_FLOAT_EQ (asMap (p.suggestFromSprinkle (harsh))["range"], 16.0f);
}

TEST (MarnetSprinkle, ProminenceComesFromInsideTheSibilanceRangeOnly)
{
    // Band 38 (5097 Hz) and band 41 (7848 Hz) are the first and last centres
    // in 4500..8000 Hz. Each stands 1 dB out beside a 3 dB band outside the
    // range: the prominence is 1 - 3 / 6 = 0.5 dB.
    Marnet p;
    for (const auto& [inside, outside] : {std::pair{38, 37}, std::pair{41, 42}})
    {
        SCOPED_TRACE (inside);
        auto r = flatReport();
        r.bandEnergy[(size_t) inside] *= std::pow (10.0, 0.1);
        r.bandEnergy[(size_t) outside] *= std::pow (10.0, 0.3);
        // If the outside band were admitted, its own prominence of 3 - 1 / 6 = 2.83 dB would win
        // and add 4.25 dB in place of 0.75.
        const double expected = std::max (0.0, bandExcessDb (r.bandEnergy, 6000.0)) + 1.5 * 0.5 + 6.0;
        EXPECT_NEAR (asMap (p.suggestFromSprinkle (r))["range"], expected, 1e-4);
    }
}

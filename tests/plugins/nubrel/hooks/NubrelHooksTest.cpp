#include "Nubrel.h"
#include "SprinkleAnalysis.h"
#include "dsp/BiquadSection.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::setParam;

namespace
{
/** Sets the rate as a host's wrapper does, then prepares. */
void prepareAsHost (OrvaneProcessor& p, double rate, int block)
{
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

/** Response of a peaking section with Q 2 at hz. */
double peakingDb (double hz, double centreHz, double gainDb, double fs)
{
    BiquadSection section;
    designPeaking (section, centreHz, 2.0, gainDb, fs);
    return biquadResponseDb (section, hz, fs);
}

double bandCentre (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 48.0); }

/** Bands from lo to hi Hz on the 48-band axis. */
double bandsBetween (double lo, double hi) { return 48.0 * std::log (hi / lo) / std::log (1000.0); }

SprinkleReport flatReport (double bandPower, double dynamics)
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (bandPower);
    r.levelDb = -20.0;
    r.loudDb = -14.0;
    r.quietDb = r.loudDb - dynamics;
    r.crestDb = 12.0;
    r.sibilanceDb = -20.0;
    return r;
}
} // namespace

TEST (NubrelSprinkle, SuggestsTwentyFourValuesInOrder)
{
    Nubrel nubrel;
    const auto list = nubrel.suggestFromSprinkle (flatReport (1e-6, 12.0));
    juce::StringArray ids;
    for (const auto& pv : list)
        ids.add (pv.id);
    EXPECT_EQ (ids.joinIntoString (" "),
               "t1 r1 g1 t2 r2 g2 t3 r3 g3 t4 r4 g4 fa_f fa_q fa_t fa_r fb_f fb_q fb_t fb_r att rel knee mix");
}

TEST (NubrelSprinkle, FlatSpectrumWorkedNumbers)
{
    Nubrel nubrel;
    auto s = asMap (nubrel.suggestFromSprinkle (flatReport (1e-6, 12.0)));

    // Threshold: band level + (P95 - L) + C / 4 - 6, band 1 spanning 20..396 Hz.
    EXPECT_NEAR (s["t1"], 10.0 * std::log10 (1e-6 * bandsBetween (20.0, 396.0)) + 6.0 + 3.0 - 6.0, 1e-4);
    EXPECT_NEAR (s["t2"], 10.0 * std::log10 (1e-6 * bandsBetween (396.0, 639.0)) + 3.0, 1e-4);

    // A flat spectrum has no excess below 2 kHz: ratio 3 for dynamics of 12 dB, no gain.
    for (const char* id : {"r1", "r2", "r3"})
        EXPECT_FLOAT_EQ (s[id], 3.0f) << id;
    for (const char* id : {"g1", "g2", "g3"})
        EXPECT_FLOAT_EQ (s[id], 0.0f) << id;
    // The top band is centred above 2 kHz and gets the +3 dB per octave tilt.
    const double tilt = 3.0 * std::log2 (std::sqrt (963.0 * 20000.0) / 2000.0);
    EXPECT_NEAR (s["r4"], 3.0 + 0.15 * tilt, 1e-4);
    EXPECT_NEAR (s["g4"], -0.4 * tilt, 1e-4);

    // No resonance: the lowest band centre in range, prominence 0 gives the shallowest cut.
    EXPECT_NEAR (s["fa_f"], bandCentre (30), 1e-2); // first centre above 1500 Hz
    EXPECT_NEAR (s["fb_f"], bandCentre (38), 1e-2); // first centre above 4500 Hz
    EXPECT_FLOAT_EQ (s["fa_r"], -2.0f);
    EXPECT_FLOAT_EQ (s["fb_r"], -2.0f);
    EXPECT_FLOAT_EQ (s["fa_q"], 3.0f);
    EXPECT_FLOAT_EQ (s["fb_q"], 2.5f);
    EXPECT_NEAR (s["fa_t"], 10.0 * std::log10 (1e-6 * bandsBetween (1.0, 1.69)) + 2.0, 1e-4);
    EXPECT_FLOAT_EQ (s["fb_t"], -23.0f);

    EXPECT_FLOAT_EQ (s["att"], 12.0f);  // 2 * (12 - 8) + 4
    EXPECT_FLOAT_EQ (s["rel"], 176.0f); // 8 * 12 + 80
    EXPECT_FLOAT_EQ (s["knee"], 6.0f);
    EXPECT_FLOAT_EQ (s["mix"], 100.0f);
    EXPECT_EQ (s.count ("x1") + s.count ("x2") + s.count ("x3") + s.count ("out"), 0u);
}

TEST (NubrelSprinkle, FloatingBandsSearchOnlyTheirRanges)
{
    // Band A searches 1500..5000 Hz (centres of bands 30..37), band B
    // 4500..10000 Hz (38..42). At each end the band just inside stands 6 dB
    // out, the band just outside 12 dB; the floating band takes the one inside.
    struct Case
    {
        const char* id;
        int inside, outside;
    };
    for (const auto& c : {Case{"fa_f", 30, 29}, Case{"fa_f", 37, 38}, Case{"fb_f", 38, 37}, Case{"fb_f", 42, 43}})
    {
        SCOPED_TRACE (testing::Message() << c.id << " " << c.inside);
        auto report = flatReport (1e-6, 12.0);
        report.bandEnergy[(size_t) c.inside] *= std::pow (10.0, 0.6);
        report.bandEnergy[(size_t) c.outside] *= std::pow (10.0, 1.2);
        Nubrel nubrel;
        EXPECT_NEAR (asMap (nubrel.suggestFromSprinkle (report))[c.id], bandCentre (c.inside), 1e-2);
    }
}

TEST (NubrelSprinkle, DynamicsAndCrestBoundaries)
{
    struct Case
    {
        double dynamics, crest;
        float ratio, attack, release;
    };
    const Case cases[] = {
        {10.0, 8.0, 2.0f, 4.0f, 160.0f}, // D = 10 is not above 10
        {10.5, 7.4, 3.0f, 3.0f, 164.0f}, // crest below 7.5 gives the 3 ms floor
        {18.0, 30.0, 3.0f, 40.0f, 224.0f},
        {18.5, 12.0, 4.0f, 12.0f, 228.0f},
        {0.0, 12.0, 2.0f, 12.0f, 80.0f},
        {60.0, 12.0, 4.0f, 12.0f, 500.0f},
        {-5.0, 12.0, 2.0f, 12.0f, 60.0f},
    };
    Nubrel nubrel;
    for (const auto& c : cases)
    {
        auto report = flatReport (1e-6, c.dynamics);
        report.crestDb = c.crest;
        auto s = asMap (nubrel.suggestFromSprinkle (report));
        EXPECT_FLOAT_EQ (s["r1"], c.ratio) << c.dynamics;
        EXPECT_FLOAT_EQ (s["att"], c.attack) << c.crest;
        EXPECT_FLOAT_EQ (s["rel"], c.release) << c.dynamics;
    }
}

TEST (NubrelSprinkle, ResonancesSibilanceAndClamps)
{
    Nubrel nubrel;
    auto report = flatReport (1e-6, 12.0);
    report.bandEnergy[33] *= std::pow (10.0, 0.5); // +5 dB at about 2.5 kHz
    report.bandEnergy[41] *= 100.0;                // +20 dB at about 7.4 kHz
    report.sibilanceDb = -100.0;                   // no sibilance frame

    auto s = asMap (nubrel.suggestFromSprinkle (report));
    EXPECT_NEAR (s["fa_f"], bandCentre (33), 1e-2);
    EXPECT_NEAR (s["fa_r"], -6.0f, 1e-4); // prominence 5 dB
    EXPECT_NEAR (s["fb_f"], bandCentre (41), 1e-2);
    EXPECT_FLOAT_EQ (s["fb_r"], -9.0f); // 24 dB deep, capped at 9
    EXPECT_FLOAT_EQ (s["fb_t"], -60.0f);

    // fa_t: the +-1.3x window around the resonance holds the whole peaked band.
    const double window = bandsBetween (1.0, 1.69);
    EXPECT_NEAR (s["fa_t"], 10.0 * std::log10 (1e-6 * (window - 1.0 + std::pow (10.0, 0.5))) + 2.0, 1e-3);

    // A loud, resonant high band is cut and compressed harder; ranges hold.
    report.bandEnergy.fill (1e-8);
    for (int b = 28; b < 48; ++b) // everything above about 1.1 kHz
        report.bandEnergy[(size_t) b] = 1.0;
    report.levelDb = report.loudDb = 0.0;
    auto loud = asMap (nubrel.suggestFromSprinkle (report));
    EXPECT_FLOAT_EQ (loud["t4"], 0.0f);
    EXPECT_FLOAT_EQ (loud["r4"], 8.0f);
    EXPECT_FLOAT_EQ (loud["g4"], -4.0f);
    EXPECT_FLOAT_EQ (loud["t1"], -60.0f);
}

TEST (NubrelSprinkle, BandsFollowTheLiveCrossovers)
{
    Nubrel nubrel;
    setParam (nubrel, "x1", 200.0f);
    setParam (nubrel, "x2", 1000.0f);
    auto s = asMap (nubrel.suggestFromSprinkle (flatReport (1e-6, 12.0)));
    EXPECT_NEAR (s["t1"], 10.0 * std::log10 (1e-6 * bandsBetween (20.0, 200.0)) + 3.0, 1e-3);
    EXPECT_NEAR (s["t2"], 10.0 * std::log10 (1e-6 * bandsBetween (200.0, 1000.0)) + 3.0, 1e-3);
}

TEST (NubrelSprinkle, ApplyingSetsTheMappedValues)
{
    Nubrel nubrel;
    auto report = flatReport (1e-5, 15.0);
    report.bandEnergy[33] *= 3.0;
    report.secondsHeard = 6.0;
    const auto suggestions = nubrel.suggestFromSprinkle (report);
    nubrel.applySprinkle (report);

    EXPECT_TRUE (nubrel.sprinkled.load());
    EXPECT_TRUE (nubrel.statusLine.startsWith ("SPRINKLED  6 s heard"));
    for (const auto& pv : suggestions)
        EXPECT_NEAR (nubrel.getParamValue (paramIndex (nubrel, pv.id)), pv.value, 1e-3 * std::max (1.0f, std::abs (pv.value))) << pv.id;
    EXPECT_FLOAT_EQ (nubrel.getParamValue (0), 396.0f);
    EXPECT_FLOAT_EQ (nubrel.getParamValue (27), 0.0f);
}

TEST (NubrelHooks, CurveAtDefaultsWithSilence)
{
    Nubrel nubrel;
    prepareAsHost (nubrel, 48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)
    {
        block.clear();
        nubrel.processBlock (block, midi);
    }

    EXPECT_TRUE (nubrel.hasResponseCurve());
    for (const auto& meter : nubrel.moduleMeters)
        EXPECT_EQ (meter.load(), 0.0f);
    for (double hz : {20.0, 100.0, 396.0, 1000.0, 3960.0, 9630.0, 20000.0})
        EXPECT_NEAR (nubrel.responseDbAt (hz), 0.0, 1e-9) << hz;
    const auto splits = nubrel.bandSplitFrequencies();
    ASSERT_EQ (splits.size(), 3u);
    EXPECT_NEAR (splits[0], 396.0, 1e-3);
    EXPECT_NEAR (splits[1], 639.0, 1e-3);
    EXPECT_NEAR (splits[2], 963.0, 1e-3);
}

TEST (NubrelHooks, CurveFromLiveValues)
{
    Nubrel nubrel; // unprepared: the curve uses 48 kHz
    setParam (nubrel, "g1", 1.0f);
    setParam (nubrel, "g2", 3.0f);
    setParam (nubrel, "g4", -1.0f);
    setParam (nubrel, "x2", 1200.0f); // now above "x3"
    nubrel.moduleMeters[1].store (5.0f);

    const double x1 = nubrel.getParamValue (0), x2 = nubrel.getParamValue (1);
    EXPECT_NEAR (x2, 1200.0, 1e-3);
    EXPECT_NEAR (nubrel.responseDbAt (std::nextafter (x1, 0.0)), 1.0, 1e-5);
    EXPECT_NEAR (nubrel.responseDbAt (x1), -2.0, 1e-5); // x1 itself belongs to band 2
    EXPECT_NEAR (nubrel.responseDbAt (1100.0), -2.0, 1e-5);
    EXPECT_NEAR (nubrel.responseDbAt (x2), -1.0, 1e-5); // not below x2 nor x3: band 4
    EXPECT_EQ (nubrel.bandSplitFrequencies(), (std::vector<double>{x1, x2, (double) nubrel.getParamValue (2)}));

    // The floating bands add their peaking response at the engine's current gain:
    // each band's full gain at its own centre, the other band's skirt on top.
    nubrel.engine.floatGainDb[0].store (-6.0);
    nubrel.engine.floatGainDb[1].store (4.0);
    EXPECT_NEAR (nubrel.responseDbAt (3960.0), -1.0 - 6.0 + peakingDb (3960.0, 9630.0, 4.0, 48000.0), 1e-4);
    EXPECT_NEAR (nubrel.responseDbAt (9630.0), -1.0 + 4.0 + peakingDb (9630.0, 3960.0, -6.0, 48000.0), 1e-4);
    EXPECT_LT (std::abs (peakingDb (3960.0, 9630.0, 4.0, 48000.0)), 1.0);

    // A band frequency above 0.49 fs is pulled down to it.
    prepareAsHost (nubrel, 22050.0, 512);
    nubrel.engine.floatGainDb[0].store (0.0);
    setParam (nubrel, "fb_f", 20000.0f);
    nubrel.engine.floatGainDb[1].store (4.0);
    EXPECT_NEAR (nubrel.responseDbAt (0.49 * 22050.0), -1.0 + 4.0, 1e-4);
}

// The curve hooks run on the message thread while the audio thread processes;
// they may read only atomics (checked under ThreadSanitizer).
TEST (NubrelHooks, CurveReadsRaceFreeWhileProcessing)
{
    Nubrel nubrel;
    prepareAsHost (nubrel, 48000.0, 256);
    std::atomic<bool> running{true};
    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> block (2, 256);
                           juce::MidiBuffer midi;
                           juce::Random random (7);
                           int blocks = 0;
                           while (running.load() || blocks < 50)
                           {
                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < 256; ++i)
                                       block.setSample (ch, i, random.nextFloat() - 0.5f);
                               nubrel.processBlock (block, midi);
                               ++blocks;
                           } });

    double sum = 0.0;
    for (int round = 0; round < 200; ++round)
    {
        setParam (nubrel, "g2", (float) (round % 7) - 3.0f);
        for (int i = 0; i < 64; ++i)
            sum += nubrel.responseDbAt (20.0 * std::pow (1000.0, i / 63.0));
        for (double f : nubrel.bandSplitFrequencies())
            sum += f;
    }
    running.store (false);
    audio.join();
    EXPECT_TRUE (std::isfinite (sum));
    EXPECT_GT (nubrel.moduleMeters[0].load() + nubrel.moduleMeters[3].load(), 0.0f);
}

/*
 * Checks the Jaskow plug-in in three stages: its fixed spec, the settings it suggests from a
 * SprinkleReport, and the audio and correlation meter it produces. The suggestion tests build
 * synthetic reports with a chosen low-end level, correlation and side level, then compare the
 * suggested values. The processor tests set parameters, prepare the plug-in, run seeded noise
 * through it in place, and read back samples or moduleMeters[0]. Bus layouts have to be set before
 * the prepare call.
 */
#include "Jaskow.h"
#include "SprinkleAnalysis.h"

#include "SpecChecks.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::prepareAsHost;
using orvane::test::processInBlocks;
using orvane::test::setParam;

namespace
{
/** Independent noise on each channel, fixed seed. */
juce::AudioBuffer<float> noise (int channels, int samples, float gain, unsigned seed = 7)
{
    juce::AudioBuffer<float> b (channels, samples);
    // One generator runs on through the channels in turn, so channel 1 gets different values from
    // channel 0 and the two are uncorrelated. The gain is the standard deviation: 0.1 gives an RMS
    // near 0.1, with peaks well above it.
    std::mt19937 rng (seed);
    std::normal_distribution<float> n (0.0f, gain);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, n (rng));
    return b;
}

juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

//==============================================================================
TEST (JaskowSpec, IdentityAndParameterTable)
{
    const auto& s = jaskow::getSpec();
    test::expectIdentity (s, {"JASKOW", "jaskow", "stereo widener", "wide on top, mono in the basement", DisplayKind::scope, "Stereo|Mono Safety|Output", "", 0, true, false, false, {0xFF1F5BFF, 0xFF2FB7FF, 0xFF00FFD5, 0xFFFF2D95, 0xFFFFFFFF, 0xFF071A4A}});

    // The row order is also the index order that getParamValue takes in the tests below: 0 is
    // width, 3 haas, 4 center, 5 out.
    const test::ParamRow rows[] = {
        {"width", "Width", "%", 0, 200, 140, 0, 0, 0},
        {"spread", "Spread", "%", 0, 100, 30, 0, 0, 0},
        {"mono", "Mono Below", "Hz", 20, 500, 120, 120, 1, 0},
        {"haas", "Haas", "ms", 0, 20, 0, 0, 1, 1},
        {"center", "Center", "dB", -12, 6, 0, 0, 2, 1},
        {"out", "Output", "dB", -18, 18, 0, 0, 2, 1},
    };
    test::expectParamRows (s, rows);
}

TEST (JaskowSpec, PresetsNameKnownParametersInRange)
{
    const auto& s = jaskow::getSpec();
    test::expectPresetsListedInRange (s,
                                      {
                                          "width=125 spread=20 mono=140",
                                          "width=160 spread=45 mono=200 center=-1",
                                          "width=180 spread=60 mono=160 haas=6",
                                          "width=135 spread=70 mono=250",
                                          "width=150 spread=35 mono=120 center=-2",
                                          "width=195 spread=80 mono=300 center=-3",
                                          "width=169 spread=63.9 mono=396 haas=3.69 center=-3",
                                      },
                                      "out");

    // Fractional preset values are compared without tolerance, so the parsed text must give the
    // same float as the literal.
    const auto p7 = asMap (s.presets[6]);
    EXPECT_EQ (p7.at ("spread"), 63.9f);
    EXPECT_EQ (p7.at ("haas"), 3.69f);
    EXPECT_EQ (p7.at ("mono"), 396.0f);
}

TEST (JaskowSpec, CanyonWindSetsHaasAndDefaultsTheRest)
{
    Jaskow j;
    // Preset 2 names neither center nor out. Both are moved off 0 first, otherwise the last two
    // checks would pass even if loading a preset left unnamed parameters alone.
    setParam (j, "center", -6.0f);
    setParam (j, "out", 4.0f);
    j.setCurrentProgram (2);

    EXPECT_FLOAT_EQ (j.getParamValue (3), 6.0f);
    EXPECT_FLOAT_EQ (j.getParamValue (0), 180.0f);
    EXPECT_FLOAT_EQ (j.getParamValue (4), 0.0f);
    EXPECT_FLOAT_EQ (j.getParamValue (5), 0.0f);
}

//==============================================================================
namespace
{
/** A flat spectrum whose 20-150 Hz level sits lowsDb against 150-2000 Hz. */
SprinkleReport reportWithLows (double lowsDb, double correlation, double sideDb)
{
    SprinkleReport r;
    r.heard = true;
    r.correlation = correlation;
    r.sideDb = sideDb;
    r.bandEnergy.fill (1.0e-6);
    const auto difference = [&r]
    { return bandLevelBetween (r.bandEnergy, 20.0, 150.0) - bandLevelBetween (r.bandEnergy, 150.0, 2000.0); };

    // Bands below 150 Hz (their top edge at or below it) scaled until the difference is met.
    for (int pass = 0; pass < 4; ++pass)
    {
        // Band energies are powers, hence the division by 10: a difference 3 dB too low gives a
        // factor of about 2. Each pass corrects what error remains, and once the target is met the
        // factor is 1 and nothing moves.
        const auto scale = std::pow (10.0, (lowsDb - difference()) / 10.0);
        for (int i = 0; i < SprinkleReport::numBands; ++i)
            if (20.0 * std::pow (1000.0, (i + 1.0) / 48.0) <= 150.01)
                r.bandEnergy[(size_t) i] *= scale;
    }
    return r;
}
} // namespace

TEST (JaskowSprinkle, CorrelationAndSideTable)
{
    struct Case
    {
        double r, side;
        float width, spread, center;
    };
    // The rows at 0.97, 0.8 and 0.4 sit exactly on an edge and must take the weaker step: 0.8
    // gives width 125 where 0.9 gives 145, and 0.4 gives 105 where 0.5 gives 125.
    const Case cases[] = {
        {0.99, -40.0, 150, 60, 0},  // near mono: widened most
        {0.99, -20.0, 145, 25, -1}, // correlated but with a real side
        {0.97, -40.0, 145, 25, -1}, // 0.97 is not above 0.97
        {0.9, -40.0, 145, 25, -1},
        {0.8, -40.0, 125, 5, -1}, // strictly greater tests
        {0.5, -10.0, 125, 5, -1},
        {0.4, -10.0, 105, 5, -1},
        {-0.3, 0.0, 105, 5, -1},
    };

    Jaskow j;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.r) + " " + juce::String (c.side));
        const auto list = j.suggestFromSprinkle (reportWithLows (-20.0, c.r, c.side));
        // Asserted rather than expected, because the checks below index up to list[4]. They also
        // fix the order of the suggestions.
        ASSERT_EQ (list.size(), 5u);
        EXPECT_EQ (list[0].id, "width");
        EXPECT_EQ (list[1].id, "spread");
        EXPECT_EQ (list[2].id, "mono");
        EXPECT_EQ (list[3].id, "haas");
        EXPECT_EQ (list[4].id, "center");
        EXPECT_EQ (list[0].value, c.width);
        EXPECT_EQ (list[1].value, c.spread);
        EXPECT_EQ (list[3].value, 0.0f);
        EXPECT_EQ (list[4].value, c.center);
    }
}

TEST (JaskowSprinkle, StrongLowsRaiseTheMonoFrequency)
{
    struct Case
    {
        double lowsDb;
        float mono;
    };
    // The pair -6.3 and -5.7 brackets the switch from 120 to 160 Hz. Correlation and side level
    // stay the same in each case, so the lows alone decide.
    const Case cases[] = {{-20.0, 120}, {-6.3, 120}, {-5.7, 160}, {-5.0, 160}, {3.0, 160}};

    Jaskow j;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lowsDb);
        const auto report = reportWithLows (c.lowsDb, 0.5, -10.0);
        // Confirms that the helper really reached the wanted level. Its 0.05 dB tolerance is far
        // smaller than the 0.6 dB between the two cases around the switch.
        ASSERT_NEAR (bandLevelBetween (report.bandEnergy, 20.0, 150.0) - bandLevelBetween (report.bandEnergy, 150.0, 2000.0), c.lowsDb, 0.05);
        EXPECT_EQ (asMap (j.suggestFromSprinkle (report)).at ("mono"), c.mono);
    }
}

TEST (JaskowSprinkle, LowsEndAt150Hz)
{
    // One strong band just under 150 Hz (band 13, 130..150 Hz) carries the
    // lows 5.8 dB under the 150..2000 Hz level: that is still strong lows,
    // and none of it may count on the upper side.
    SprinkleReport r;
    r.heard = true;
    r.correlation = 0.5;
    r.sideDb = -10.0;
    r.bandEnergy.fill (1.0e-9);
    // With band edges at 20 * 1000^(i/48) Hz, band 14 starts at about 150 Hz and band 32 at 2000
    // Hz, so bands 14 to 31 fill the upper range.
    for (int i = 14; i < 40; ++i)
        r.bandEnergy[(size_t) i] = 1.0e-6;
    double lo = 1.0e-9, hi = 1.0;
    for (int step = 0; step < 200; ++step)
    {
        // Bisection on a logarithmic scale: the geometric mean halves the span in decades. The
        // conditional below yields lo or hi itself, so the assignment moves that bound, and band
        // 13 keeps the last value tried.
        r.bandEnergy[13] = std::sqrt (lo * hi);
        (bandLevelBetween (r.bandEnergy, 20.0, 150.0) - bandLevelBetween (r.bandEnergy, 150.0, 2000.0) < -5.8 ? lo : hi) = r.bandEnergy[13];
    }
    ASSERT_NEAR (bandLevelBetween (r.bandEnergy, 20.0, 150.0) - bandLevelBetween (r.bandEnergy, 150.0, 2000.0), -5.8, 1.0e-6);
    Jaskow j;
    // If band 13 also counted above 150 Hz, the upper level would rise and the difference would
    // fall below -5.8 dB, towards the 120 Hz result.
    EXPECT_EQ (asMap (j.suggestFromSprinkle (r)).at ("mono"), 160.0f);
}

TEST (JaskowSprinkle, ScanSwitchesAnActiveHaasDelayOff)
{
    Jaskow j;
    // Haas defaults to 0, so it is switched on first to make the zero below meaningful.
    setParam (j, "haas", 12.0f);
    j.applySprinkle (reportWithLows (-20.0, 0.9, -20.0));
    EXPECT_FLOAT_EQ (j.getParamValue (3), 0.0f);
    EXPECT_NEAR (j.getParamValue (0), 145.0f, 0.01f);
}

//==============================================================================
TEST (JaskowProcessor, LiveWidthReachesTheModuleAndTheMeter)
{
    Jaskow j;
    prepareAsHost (j);
    // Prepared but not yet fed, the meter reads 0, so the 1.0 further down has to come from
    // processing.
    EXPECT_EQ (j.moduleMeters[0].load(), 0.0f);

    // Width 0 removes the side entirely, spread included: both outputs equal.
    setParam (j, "width", 0.0f);
    auto audio = noise (2, 24000, 0.1f);
    processInBlocks (j, audio);
    EXPECT_DOUBLE_EQ (j.width.widthPct, 0.0);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << i;
    EXPECT_NEAR (j.moduleMeters[0].load(), 1.0f, 1.0e-4f);

    // Uncorrelated noise has equal mid and side; a side gain w gives a
    // correlation of (1 - w^2) / (1 + w^2).
    setParam (j, "spread", 0.0f);
    // Width 200 means w = 2, so (1 - 4) / (1 + 4) = -0.6; width 50 means w = 0.5, so 0.75 / 1.25 =
    // 0.6. The noise has the same seed each round, and the tolerance allows for a finite stretch
    // being only roughly uncorrelated.
    for (const auto& [widthPct, expected] : {std::pair{100.0f, 0.0f}, {200.0f, -0.6f}, {50.0f, 0.6f}})
    {
        SCOPED_TRACE (widthPct);
        setParam (j, "width", widthPct);
        audio = noise (2, 48000, 0.1f, 11);
        processInBlocks (j, audio);
        EXPECT_NEAR (j.moduleMeters[0].load(), expected, 0.05f);
    }
}

TEST (JaskowProcessor, MonoIntoStereoIsDuplicatedThenWidened)
{
    Jaskow j;
    // The layout is changed while the processor is released, and preparing comes afterwards so
    // that it sees the new channel counts.
    j.releaseResources();
    ASSERT_TRUE (j.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    prepareAsHost (j);

    // With no spread and no Haas the duplicated mono signal has no side: it stays mono.
    setParam (j, "spread", 0.0f);
    auto input = noise (1, 12000, 0.1f);
    juce::AudioBuffer<float> audio (2, input.getNumSamples());
    audio.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    // The buffer has the two output channels but only one input. With channel 1 silent, whatever
    // appears there must come from channel 0.
    audio.clear (1, 0, audio.getNumSamples());
    processInBlocks (j, audio);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << i;
    // Two silent channels would also be equal, so this asks for at least half of the input's RMS
    // of about 0.1.
    EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.05f);

    // Spread makes it stereo.
    setParam (j, "spread", 80.0f);
    // Processing overwrote the buffer, so the mono input is laid out afresh.
    audio.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    audio.clear (1, 0, audio.getNumSamples());
    processInBlocks (j, audio);
    juce::AudioBuffer<float> side (1, audio.getNumSamples());
    side.copyFrom (0, 0, audio, 0, 0, audio.getNumSamples());
    // Left minus right, not halved: it is zero for a mono signal, so a clear RMS here shows that
    // the channels differ.
    side.addFrom (0, 0, audio, 1, 0, audio.getNumSamples(), -1.0f);
    EXPECT_GT (side.getRMSLevel (0, 0, side.getNumSamples()), 0.01f);
}

TEST (JaskowProcessor, MonoInMonoOutPassesUnchanged)
{
    Jaskow j;
    j.releaseResources();
    ASSERT_TRUE (j.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    prepareAsHost (j);
    // Both gains are moved off 0 dB so that an exact match with the input shows neither is applied
    // from mono to mono.
    setParam (j, "out", 12.0f);
    setParam (j, "center", -6.0f);

    const auto input = noise (1, 4096, 0.1f);
    auto audio = input;
    processInBlocks (j, audio);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), input.getSample (0, i)) << i;
    EXPECT_EQ (j.moduleMeters[0].load(), 1.0f);
}

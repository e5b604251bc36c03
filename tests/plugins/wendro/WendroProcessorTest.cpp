/*
 * Runs a complete rack on fixed-seed noise and checks two things: which module settings the macros
 * produce, and which layers touch the audio. The fixture prepares a new rack before each test; a
 * test then moves parameters, pushes audio through in blocks and reads module fields or the atomic
 * meters. The meters carry much of the evidence, because a layer that did not run leaves its meter
 * where it was. After changing a parameter, a test processes a block or calls updateMacros before
 * it reads the result.
 */
#include "Wendro.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace orvane;
using orvane::test::setParam;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// Switches every layer off before turning on the listed ones, so the outcome does not depend on
// earlier state. Layer numbers start at 1, like the ids on1 to on6, and an empty list leaves no
// layer running.
void setLayers (OrvaneProcessor& p, std::initializer_list<int> onLayers)
{
    for (int k = 1; k <= Wendro::numLayers; ++k)
        setParam (p, ("on" + juce::String (k)).toRawUTF8(), 0.0f);
    for (int k : onLayers)
        setParam (p, ("on" + juce::String (k)).toRawUTF8(), 1.0f);
}

/** Loud noise, the right channel partly independent of the left. */
juce::AudioBuffer<float> noise (int channels, int samples, float gain, unsigned seed = 7)
{
    // Takes one or two channels. The right channel mixes 0.6 of the left's value with 0.8 of a new
    // one; 0.36 + 0.64 = 1, so both have the same level and correlate at about 0.6. A mono call
    // draws one number per sample instead of two, so it does not match a stereo call's left
    // channel.
    juce::AudioBuffer<float> audio (channels, samples);
    std::mt19937 rng (seed);
    std::normal_distribution<float> n (0.0f, 1.0f);

    for (int i = 0; i < samples; ++i)
    {
        const auto common = n (rng);
        audio.setSample (0, i, gain * common);
        if (channels > 1)
            audio.setSample (1, i, gain * (0.6f * common + 0.8f * n (rng)));
    }

    return audio;
}

class WendroRack : public ::testing::Test
{
protected:
    void SetUp() override { prepare(); }

    // In JUCE, prepareToPlay does not store the rate and block size in the base class, so they are
    // set first. Calling this again restarts the rack between two renders.
    void prepare()
    {
        rack.setRateAndBufferSizeDetails (rate, block);
        rack.prepareToPlay (rate, block);
    }

    std::array<float, 6> meters() const
    {
        std::array<float, 6> m{};
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = rack.moduleMeters[i].load();
        return m;
    }

    Wendro rack;
};
} // namespace

// Only construction and prepare have run when the settings are read, so the mapping must be in
// place before the first block arrives.
TEST_F (WendroRack, DefaultMacrosMapToTheWorkedSettings)
{
    const auto& eq = rack.eq;
    // Band 0 follows a macro at 30 %: -1 + 6 * 0.3 = 0.8. Band 1 follows brightness at 35 %: -2.5
    // * 0.35 = -0.875.
    const double gains[] = {0.8, -0.875, 0.0, 0.0, 1.5, 2.8};
    const double hz[] = {120, 396, 639, 963, 3960, 9630};
    const double q[] = {0.7, 1.2, 1.0, 1.0, 0.7, 0.7};
    for (size_t b = 0; b < 6; ++b)
    {
        SCOPED_TRACE (b);
        EXPECT_NEAR (eq.bandGainDb[b], gains[b], 1.0e-4);
        EXPECT_NEAR (eq.bandHz[b], hz[b], 1.0e-9);
        EXPECT_NEAR (eq.bandQ[b], q[b], 1.0e-9);
    }
    EXPECT_EQ (eq.lowCutHz, 70.0);
    EXPECT_EQ (eq.outputDb, 0.0);

    EXPECT_NEAR (rack.comp.amount, 45.0, 1.0e-4);
    EXPECT_NEAR (rack.comp.energy, 18.0, 1.0e-4);
    EXPECT_EQ (rack.comp.gateDb, -70.0);
    EXPECT_EQ (rack.comp.releaseMs, 140.0);
    EXPECT_EQ (rack.comp.ceilingDb, -1.0);

    EXPECT_NEAR (rack.deEss.thresholdDb, -24.0, 1.0e-4);
    EXPECT_EQ (rack.deEss.frequencyHz, 6390.0);
    EXPECT_EQ (rack.deEss.rangeDb, 12.0);
    EXPECT_FALSE (rack.deEss.wide);
    EXPECT_FALSE (rack.deEss.listen);

    // The upper three bands get 10 + 60 * 0.25 = 25 from a macro at 25 %. The lowest band gets 9
    // more, which is 30 * 0.3.
    const double drives[] = {34, 25, 25, 25};
    for (size_t b = 0; b < 4; ++b)
        EXPECT_NEAR (rack.harmonics.driveAmount[b], drives[b], 1.0e-4) << b;
    EXPECT_EQ (rack.harmonics.character, 50.0);
    EXPECT_EQ (rack.harmonics.crossoverHz, (std::array<double, 3>{396.0, 639.0, 963.0}));

    EXPECT_NEAR (rack.opto.peakReduction, 22.5, 1.0e-4);
    EXPECT_NEAR (rack.opto.gainDb, 1.8, 1.0e-4);
    EXPECT_NEAR (rack.opto.drive, 21.25, 1.0e-4);
    EXPECT_EQ (rack.opto.memory, 70.0);
    EXPECT_EQ (rack.opto.mix, 100.0);
    EXPECT_FALSE (rack.opto.limit);

    EXPECT_NEAR (rack.width.widthPct, 127.0, 1.0e-4);
    EXPECT_NEAR (rack.width.spread, 12.0, 1.0e-4);
    EXPECT_EQ (rack.width.monoHz, 150.0);
    EXPECT_EQ (rack.width.haasMs, 0.0);

    auto audio = noise (2, block, 0.1f);
    test::processInBlocks (rack, audio, block);
    // The EQ meter holds the signed sum of the band gains: 0.8 - 0.875 + 1.5 + 2.8 = 4.225.
    EXPECT_NEAR (rack.moduleMeters[0].load(), 4.225f, 1.0e-5f);
}

// Pins both ends of the linear mappings, which with the default values fixes their slopes. The
// de-ess threshold, for example, runs from -12 at 0 through -24 at 40 to -42 at 100.
TEST_F (WendroRack, MacrosAtTheirEdgesReachTheMappingsEnds)
{
    for (const auto* id : {"warmth", "bright", "compress", "glue", "deess", "glisk", "width", "energy"})
        setParam (rack, id, 100.0f);
    // Called directly, so the mapping is tested without processing any audio.
    rack.updateMacros();

    EXPECT_NEAR (rack.eq.bandGainDb[0], 5.0, 1.0e-9);
    EXPECT_NEAR (rack.eq.bandGainDb[1], -2.5, 1.0e-9);
    EXPECT_NEAR (rack.eq.bandGainDb[4], 4.5, 1.0e-9);
    EXPECT_NEAR (rack.eq.bandGainDb[5], 8.0, 1.0e-9);
    EXPECT_NEAR (rack.deEss.thresholdDb, -42.0, 1.0e-9);
    EXPECT_NEAR (rack.harmonics.driveAmount[0], 100.0, 1.0e-9);
    EXPECT_NEAR (rack.harmonics.driveAmount[3], 70.0, 1.0e-9);
    EXPECT_NEAR (rack.width.widthPct, 190.0, 1.0e-9);
    EXPECT_NEAR (rack.opto.drive, 40.0, 1.0e-9);

    for (const auto* id : {"warmth", "bright", "compress", "glue", "deess", "glisk", "width", "energy"})
        setParam (rack, id, 0.0f);
    rack.updateMacros();

    EXPECT_NEAR (rack.eq.bandGainDb[0], -1.0, 1.0e-9);
    EXPECT_EQ (rack.eq.bandGainDb[5], 0.0);
    EXPECT_NEAR (rack.deEss.thresholdDb, -12.0, 1.0e-9);
    EXPECT_NEAR (rack.harmonics.driveAmount[0], 10.0, 1.0e-9);
    EXPECT_NEAR (rack.width.widthPct, 100.0, 1.0e-9);
    EXPECT_EQ (rack.opto.peakReduction, 0.0);
}

TEST_F (WendroRack, AllLayersOffPassesTheInputTimesTheOutputGainAndKeepsTheMeters)
{
    auto warm = noise (2, 8 * block, 0.5f);
    test::processInBlocks (rack, warm, block);
    // Taken after the warm-up, so the frozen meters are later compared with values from a real run
    // and not with their starting values.
    const auto before = meters();
    EXPECT_GT (before[1], 0.0f); // the compressor worked on the loud noise

    setLayers (rack, {});
    setParam (rack, "out", -18.0f);
    setParam (rack, "bright", 80.0f); // the EQ meter still follows the mapping

    const auto input = noise (2, 4 * block, 0.9f, 99);
    auto out = input;
    test::processInBlocks (rack, out, block);

    // -18 dB is a factor of 10^(-18/20), about 0.126.
    const auto gain = (float) std::pow (10.0, -0.9);
    // Comparing from sample 0 means that neither a delay nor a ramp towards the new output gain
    // would pass.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (ch, i), input.getSample (ch, i) * gain, 1.0e-6f) << ch << " " << i;

    const auto after = meters();
    // With brightness at 80 %, band 1 gives -2.5 * 0.8 = -2 and band 5 gives 8 * 0.8 = 6.4; the
    // sum is 8.05.
    EXPECT_NEAR (after[0], 0.8f - 2.0f + 1.5f * 0.3f + 3.0f * 0.8f + 8.0f * 0.8f, 1.0e-5f);
    for (size_t m = 1; m < 6; ++m)
        EXPECT_EQ (after[m], before[m]) << m;
}

TEST_F (WendroRack, ASwitchAtExactlyHalfIsOff)
{
    setLayers (rack, {});
    // Writes the raw value directly, so that exactly 0.5 reaches the switch test. The offset
    // counts from 0, so + 1 is on2.
    rack.paramValues[(size_t) Wendro::firstSwitch + 1]->store (0.5f); // the compressor
    const auto input = noise (2, 4 * block, 0.9f);
    auto out = input;
    test::processInBlocks (rack, out, block);

    // Output gain is at its 0 dB default, so the samples must match bit for bit.
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, i)) << i;
    EXPECT_EQ (rack.moduleMeters[1].load(), 0.0f);

    rack.paramValues[(size_t) Wendro::firstSwitch + 1]->store (0.51f);
    out = input;
    test::processInBlocks (rack, out, block);
    EXPECT_GT (rack.moduleMeters[1].load(), 0.0f);
}

TEST_F (WendroRack, EachSwitchRunsItsOwnLayer)
{
    // Meters of layers that never ran stay at their fresh values.
    struct Case
    {
        int layer;
        size_t meter;
    };
    // Layer k reports on meter k - 1. Layer 1 is left out because the EQ meter follows the mapping
    // even when its layer is off, so it cannot show whether the layer ran.
    const Case cases[] = {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layer);
        // A new rack per case keeps meter values from an earlier case out of the comparison.
        Wendro fresh;
        fresh.setRateAndBufferSizeDetails (rate, block);
        setLayers (fresh, {c.layer});
        fresh.prepareToPlay (rate, block);

        const auto input = noise (2, 16 * block, 0.7f);
        auto out = input;
        test::processInBlocks (fresh, out, block);

        double diff = 0.0;
        // Adds the differences of both channels, so a layer that changes just one of them still
        // counts.
        for (int i = 0; i < out.getNumSamples(); ++i)
            diff = std::max (diff, (double) std::abs (out.getSample (0, i) - input.getSample (0, i)) + std::abs (out.getSample (1, i) - input.getSample (1, i)));
        EXPECT_GT (diff, 1.0e-3);

        for (size_t m = 1; m < 6; ++m)
        {
            // The noise channels correlate at about 0.6, so a width layer that runs moves its
            // meter away from 1.
            const auto freshValue = m == 5 ? 1.0f : 0.0f; // the width meter starts fully correlated
            if (m == c.meter)
                EXPECT_NE (fresh.moduleMeters[m].load(), freshValue) << m;
            else
                EXPECT_EQ (fresh.moduleMeters[m].load(), freshValue) << m;
        }
    }
}

TEST_F (WendroRack, MonoSkipsTheWidthLayerAndProcessesTheRest)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The bus layout is changed while the rack is released; render then prepares it for the new
    // layout.
    rack.releaseResources();
    ASSERT_TRUE (rack.setBusesLayout (mono));

    const auto input = noise (1, 8 * block, 0.5f);

    // Prepares again before each pass so that both start from the same state. Without that,
    // envelopes left from the first pass could break the exact comparison below.
    const auto render = [&] (bool widthOn)
    {
        setParam (rack, "on6", widthOn ? 1.0f : 0.0f);
        prepare();
        auto out = input;
        test::processInBlocks (rack, out, block);
        return out;
    };

    const auto withWidth = render (true);
    const auto withoutWidth = render (false);

    double diff = 0.0;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_TRUE (std::isfinite (withWidth.getSample (0, i)));
        ASSERT_EQ (withWidth.getSample (0, i), withoutWidth.getSample (0, i)) << i;
        diff = std::max (diff, (double) std::abs (withWidth.getSample (0, i) - input.getSample (0, i)));
    }
    // Guards against a trivial match: two untouched copies of the input would also be equal to
    // each other.
    EXPECT_GT (diff, 1.0e-3);
    EXPECT_EQ (rack.moduleMeters[5].load(), 1.0f);
}

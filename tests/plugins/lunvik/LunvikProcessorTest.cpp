/*
 * Checks the Lunvik processor from the inside: its spec, how parameters reach the opto module, the
 * gain reduction meter and the settings suggested from a measured report. Values set on the
 * parameter tree wait there until prepareToPlay or the next processBlock hands them to the module,
 * so tests set, then prepare or process, then look at p.opto. Processing also publishes the
 * module's gain reduction in meter slot 0. The suggestion tests need no audio; they feed made-up
 * reports and check both the formulas and their limits.
 */
#include "Lunvik.h"
#include "SprinkleAnalysis.h"

#include "SpecChecks.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace orvane
{
using test::asMap;

namespace
{

void setRaw (OrvaneProcessor& p, const char* id, float value)
{
    // setValueNotifyingHost expects 0 to 1, so the plain value is converted first. The assertion
    // leaves just this helper on an unknown id: it avoids the null pointer, but the calling test
    // goes on.
    auto* param = p.parameters.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** One block of a 1 kHz tone at the given amplitude through processBlock. */
void processTone (Lunvik& p, float amplitude, int blocks = 1)
{
    juce::AudioBuffer<float> b (2, 512);
    juce::MidiBuffer midi;
    for (int k = 0; k < blocks; ++k)
    {
        // Refilled for each block because processBlock overwrites the buffer. Counting samples as
        // k * 512 + i keeps the sine continuous across blocks; each new call starts at phase zero
        // again. The 48000 must match the rate given to prepareToPlay.
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                b.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) (k * 512 + i) / 48000.0f));
        p.processBlock (b, midi);
    }
}

TEST (LunvikSpec, IdentityLayoutAndPresets)
{
    const auto& s = lunvik::getSpec();
    // Compares addresses, so the spec must be one shared object.
    EXPECT_EQ (&s, &lunvik::getSpec());
    test::expectIdentity (s, {"LUNVIK", "lunvik", "opto compressor", "light-cell leveling with a memory", DisplayKind::vu, "Leveling|Opto Cell|Tube", "GAIN REDUCTION", 0, false, false, false, {0xFFF2B35E, 0xFFFFDCA0, 0xFFE0457B, 0xFF8A4B1F, 0xFF3A1F0F, 0xFF3A2414}});

    const test::ParamRow rows[] = {
        {"pr", "Peak Reduction", "", 0, 100, 40, 0, 0, 0, ""},
        {"gain", "Gain", "dB", -12, 30, 0, 0, 0, 1, ""},
        {"mode", "Mode", "", 0, 1, 0, 0, 0, 1, "COMPRESS|LIMIT"},
        {"emph", "Emphasis", "%", 0, 100, 50, 0, 1, 0, ""},
        {"mem", "Memory", "%", 0, 100, 70, 0, 1, 0, ""},
        {"drive", "Drive", "%", 0, 100, 20, 0, 2, 0, ""},
        {"mix", "Mix", "%", 0, 100, 100, 0, 2, 0, ""},
    };
    test::expectParamRows (s, rows);

    test::expectPresetsListedInRange (s,
                                      {
                                          "pr=35 gain=3 mem=60 drive=15",
                                          "pr=55 gain=6 mem=95 emph=20 drive=25",
                                          "pr=70 gain=8 mode=1 emph=70 mem=40 drive=35",
                                          "pr=30 gain=2.5 emph=85 mem=30 drive=10",
                                          "pr=60 gain=7 mix=55 mem=80 drive=30",
                                          "pr=45 gain=5 drive=60 emph=40",
                                          "pr=63.9 gain=9.63 emph=39.6 mem=96.3 drive=36.9 mix=96.3",
                                      });
}

TEST (LunvikSpec, ModeParamFromAFreshSpec)
{
    // The range follows from the labels: three of them give 0 to 2, one whole step each, with the
    // first as default.
    const auto p = lunvik::makeModeParam ("m", "M", {"A", "B", "C"});
    EXPECT_EQ (p.minValue, 0.0f);
    EXPECT_EQ (p.maxValue, 2.0f);
    EXPECT_EQ (p.defaultValue, 0.0f);
    EXPECT_EQ (p.group, 0);
    EXPECT_EQ (p.unit, "");
    EXPECT_EQ (p.decimals, 1);
    EXPECT_TRUE (p.isDiscrete());
}

TEST (LunvikProcessor, ParametersReachTheModuleByName)
{
    Lunvik p;
    // The fresh module before any intake.
    EXPECT_EQ (p.opto.peakReduction, 40.0);
    EXPECT_EQ (p.opto.memory, 70.0);
    EXPECT_FALSE (p.opto.limit);

    setRaw (p, "pr", 55.0f);
    setRaw (p, "gain", 7.5f);
    setRaw (p, "emph", 12.0f);
    setRaw (p, "mem", 91.0f);
    setRaw (p, "drive", 33.0f);
    setRaw (p, "mix", 64.0f);
    // Preparing is enough to bring the values in; no audio has run yet. "mode" was left alone, so
    // limit must stay false.
    p.prepareToPlay (48000.0, 512);

    const auto& o = p.opto;
    EXPECT_NEAR (o.peakReduction, 55.0, 1.0e-4);
    EXPECT_NEAR (o.gainDb, 7.5, 1.0e-4);
    EXPECT_NEAR (o.emphasis, 12.0, 1.0e-4);
    EXPECT_NEAR (o.memory, 91.0, 1.0e-4);
    EXPECT_NEAR (o.drive, 33.0, 1.0e-4);
    EXPECT_NEAR (o.mix, 64.0, 1.0e-4); // percent, not a fraction
    EXPECT_FALSE (o.limit);
}

TEST (LunvikProcessor, ModeSwitchesAtTheNextChunk)
{
    Lunvik p;
    p.prepareToPlay (48000.0, 512);

    auto* mode = p.parameters.getParameter ("mode");
    // Already a normalised value, just under the midpoint of the two modes, so it must count as
    // COMPRESS.
    mode->setValueNotifyingHost (0.49f);
    processTone (p, 0.1f);
    EXPECT_FALSE (p.opto.limit);

    setRaw (p, "mode", 1.0f);
    // The tree has the new mode but the module does not: the switch waits for the next processed
    // block, so one block runs in one mode.
    EXPECT_FALSE (p.opto.limit);
    processTone (p, 0.1f);
    EXPECT_TRUE (p.opto.limit);

    setRaw (p, "mode", 0.0f);
    processTone (p, 0.1f);
    EXPECT_FALSE (p.opto.limit);
}

TEST (LunvikProcessor, MeterShowsGainReductionInSlotZeroOnly)
{
    Lunvik p;
    p.prepareToPlay (48000.0, 512);
    // A silent block comes first, to show that the meter reads exactly 0 when there is nothing to
    // reduce.
    processTone (p, 0.0f);
    EXPECT_EQ (p.moduleMeters[0].load(), 0.0f);

    setRaw (p, "pr", 80.0f);
    // 40 blocks are 20480 samples, about 0.43 s, which gives the leveling time to build up.
    processTone (p, 0.5f, 40);
    EXPECT_GT (p.moduleMeters[0].load(), 3.0f);
    // The module keeps a double and the meter a float, hence the cast before comparing.
    EXPECT_FLOAT_EQ (p.moduleMeters[0].load(), (float) p.opto.gainReductionDb);
    for (size_t slot = 1; slot < 6; ++slot)
        EXPECT_EQ (p.moduleMeters[slot].load(), 0.0f) << slot;

    EXPECT_FALSE (p.hasResponseCurve());
    EXPECT_TRUE (p.bandSplitFrequencies().empty());
    EXPECT_EQ (p.getName(), "LUNVIK");
}

//==============================================================================
SprinkleReport report (double loudDb, double crestDb, double dynamicsDb)
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (1.0e-6);
    r.loudDb = loudDb;
    // Derived from the loud end, so loudDb - quietDb is exactly the dynamics asked for, even when
    // negative.
    r.quietDb = loudDb - dynamicsDb;
    r.crestDb = crestDb;
    return r;
}

TEST (LunvikSprinkle, SevenPairsInOrder)
{
    Lunvik p;
    juce::StringArray ids;
    for (const auto& pv : p.suggestFromSprinkle (report (-20.0, 12.0, 10.0)))
        ids.add (pv.id);
    EXPECT_EQ (ids.joinIntoString (" "), "pr gain mode emph mem drive mix");
}

TEST (LunvikSprinkle, PeakReductionFromTheEstimatedPeak)
{
    Lunvik p;
    // Sorted by loud + crest the rows run 0, -8, -20, -50 dB and expect 0, 28.84, 64.39 and 100:
    // the lower the peak, the more reduction is needed. Both limits are the ends of the "pr"
    // range.
    const struct
    {
        double loud, crest, pr;
    } cases[] = {
        {-20.0, 12.0, 28.84},
        {0.0, 0.0, 0.0}, // the floor
        {-40.0, 20.0, 64.39},
        {-90.0, 40.0, 100.0}, // the cap
    };
    for (const auto& c : cases)
        EXPECT_NEAR (asMap (p.suggestFromSprinkle (report (c.loud, c.crest, 10.0)))["pr"], c.pr, 0.005) << c.loud << " " << c.crest;
}

TEST (LunvikSprinkle, GainAndMemoryFromTheDynamicsMixFromTheCrest)
{
    Lunvik p;
    // Gain follows 3 + 0.15 * D and memory 40 + 2.5 * D, so D = 20 gives 6 and 90. At D = -8
    // memory would be 20 and is raised to 30; at D = 70 the sums 13.5 and 215 are cut to 12 and
    // 95.
    const struct
    {
        double dynamics;
        float gain, memory;
    } cases[] = {
        {20.0, 6.0f, 90.0f},
        {0.0, 3.0f, 40.0f},
        {-8.0, 1.8f, 30.0f},  // memory floor
        {70.0, 12.0f, 95.0f}, // both caps
    };
    for (const auto& c : cases)
    {
        auto s = asMap (p.suggestFromSprinkle (report (-20.0, 12.0, c.dynamics)));
        EXPECT_NEAR (s["gain"], c.gain, 1.0e-4) << c.dynamics;
        EXPECT_NEAR (s["mem"], c.memory, 1.0e-4) << c.dynamics;
        EXPECT_EQ (s["mode"], 0.0f);
    }

    // A crest of exactly 16 dB still gets the full mix; just above it the mix drops to 80.
    EXPECT_EQ (asMap (p.suggestFromSprinkle (report (-20.0, 16.0, 10.0)))["mix"], 100.0f);
    EXPECT_EQ (asMap (p.suggestFromSprinkle (report (-20.0, 16.01, 10.0)))["mix"], 80.0f);
}

TEST (LunvikSprinkle, EmphasisAndDriveFromTheUpperBands)
{
    Lunvik p;
    // A flat spectrum: only the 3 dB per octave tilt above 2 kHz counts.
    auto s = asMap (p.suggestFromSprinkle (report (-20.0, 12.0, 10.0)));
    // 1.5 is 3 kHz over 2 kHz: the tilt adds 1.755 dB there, and 50 + 8 * 1.755 = 64.04.
    EXPECT_NEAR (s["emph"], 50.0 + 8.0 * 3.0 * std::log2 (1.5), 1.0e-3);
    // The tilt at 2.5 times 2 kHz is 3.97 dB, so the formula gives 20 - 15.86 = 4.14, raised to 5.
    EXPECT_EQ (s["drive"], 5.0f); // 20 - 4 * 3 log2 (2.5) is under the floor

    // 30 dB more power above 1.5 kHz: both suggestions reach their limits.
    auto bright = report (-20.0, 12.0, 10.0);
    // Band i lies at 20 * 1000^(i / 48) Hz. Band 30 comes to 1499.8 and just misses the condition,
    // so the boost starts at band 31, near 1732 Hz.
    for (int i = 0; i < SprinkleReport::numBands; ++i)
        if (20.0 * std::pow (1000.0, i / 48.0) >= 1500.0)
            bright.bandEnergy[(size_t) i] *= 1.0e3;
    s = asMap (p.suggestFromSprinkle (bright));
    EXPECT_EQ (s["emph"], 100.0f);
    EXPECT_EQ (s["drive"], 5.0f);

    // 30 dB less: the other limits.
    for (auto& e : bright.bandEnergy)
        if (e > 1.0e-4)
            e *= 1.0e-6;
    // The boosted bands stood at 1e-3, which the 1e-4 test tells from the untouched 1e-6. Times
    // 1e-6 they land at 1e-9, 30 dB below the rest.
    s = asMap (p.suggestFromSprinkle (bright));
    EXPECT_EQ (s["emph"], 0.0f);
    EXPECT_EQ (s["drive"], 50.0f);
}

} // namespace
} // namespace orvane

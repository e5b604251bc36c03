/*
 * Checks the NUBREL plugin from its static description down to its running engine. The first test
 * pins the spec's ids, groups and preset contents. The others drive a Nubrel processor through the
 * host-side calls, setCurrentProgram, prepareToPlay and processBlock, and then read parameters,
 * engine fields or meters. A parameter's position in the spec's list ties these together, since
 * both helpers and the engine comparison address parameters by that index.
 */
#include "Nubrel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane
{
namespace
{

float valueOf (Nubrel& p, const char* id) { return p.getParamValue (paramIndex (p, id)); }

// Takes a value in the parameter's own units. JUCE's host-facing setter expects the normalised 0
// to 1 form, so the value goes through the parameter's own conversion first.
void setRaw (Nubrel& p, int index, float value)
{
    auto* param = p.parameters.getParameter (p.getSpec().params[(size_t) index].id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

TEST (NubrelSpec, IdentityAndLayout)
{
    const auto& s = nubrel::getSpec();
    // Compares addresses, so two equal copies would fail: repeated calls must return one shared
    // object.
    EXPECT_EQ (&s, &nubrel::getSpec());
    EXPECT_EQ (s.displayName, "NUBREL");
    EXPECT_EQ (s.slug, "nubrel");
    EXPECT_EQ (s.displayKind, DisplayKind::curve);
    EXPECT_EQ (s.moduleNames.joinIntoString ("|"), "LOW|LO-MID|HI-MID|HIGH|FLOAT A|FLOAT B");
    EXPECT_EQ (s.curveBandCount, 4);
    EXPECT_TRUE (s.titleFlower);
    EXPECT_FALSE (s.allowMono || s.markerStyle);

    juce::StringArray ids;
    for (const auto& p : s.params)
    {
        ids.add (p.id);
        EXPECT_FALSE (p.isDiscrete());
        EXPECT_LE (p.minValue, p.defaultValue);
        EXPECT_LE (p.defaultValue, p.maxValue);
        EXPECT_LT (p.group, s.groupNames.size());
    }

    EXPECT_EQ (ids.joinIntoString (" "), "x1 x2 x3 t1 r1 g1 t2 r2 g2 t3 r3 g3 t4 r4 g4 fa_f fa_q fa_t fa_r fb_f fb_q fb_t fb_r att rel knee mix out");

    // Ranges, defaults, skew centres and texts reach the host and are checked there;
    // the board sections are seen only here.
    juce::String groups;
    // Writes one digit per parameter in list order. The leading 000 is x1 to x3, 111 is t1 r1 g1,
    // and the closing 77777 is att, rel, knee, mix and out.
    for (const auto& p : s.params)
        groups << p.group;
    EXPECT_EQ (groups, "0001112223334445555666677777");
    EXPECT_EQ (s.groupNames.joinIntoString ("|"), "Crossover|Low|Lo-Mid|Hi-Mid|High|Float A|Float B|Global");
    EXPECT_EQ (s.category, "multiband compressor");
    EXPECT_EQ (s.tagline, "four bands at 3-6-9 + two floating dynamic bands");
    const std::array<uint32_t, 6> palette{0xFFFF1F8F, 0xFFFF5CB8, 0xFF00D4FF, 0xFFFFE600, 0xFF1B1030, 0xFF2A0F45};
    EXPECT_EQ (s.palette, palette);

    const int sizes[] = {8, 10, 11, 12, 11, 10, 18};

    for (int k = 0; k < 7; ++k)
    {
        // The size check must stop the test on failure, and k counts from 0, so a failure printed
        // with 1 concerns the second preset.
        ASSERT_EQ ((int) s.presets[(size_t) k].size(), sizes[k]) << k;

        for (const auto& v : s.presets[(size_t) k])
        {
            const auto index = paramIndex (s, v.id);
            // An unknown id has to end the test here, because a negative index cast to size_t
            // below would read far outside the list.
            ASSERT_GE (index, 0) << v.id;
            const auto& p = s.params[(size_t) index];
            EXPECT_TRUE (v.value >= p.minValue && v.value <= p.maxValue) << k << " " << v.id;
        }
    }
}

TEST (NubrelProcessor, PresetsTwoAndFive)
{
    Nubrel p;
    // Program numbers start at 0, so 1 selects the second preset and 4 below the fifth. The second
    // leaves the floating bands' frequency, Q and threshold at their defaults and sets both ranges
    // to 0.
    p.setCurrentProgram (1);

    for (auto* id : {"fa_f", "fa_q", "fa_t", "fb_f", "fb_q", "fb_t"})
        EXPECT_NEAR (valueOf (p, id), p.getSpec().params[(size_t) paramIndex (p, id)].defaultValue, 1.0e-3f) << id;

    EXPECT_EQ (valueOf (p, "fa_r"), 0.0f);
    EXPECT_EQ (valueOf (p, "fb_r"), 0.0f);

    p.setCurrentProgram (4);
    EXPECT_NEAR (valueOf (p, "x1"), 396.0f, 1.0e-3f);
    EXPECT_NEAR (valueOf (p, "x2"), 639.0f, 1.0e-3f);
    EXPECT_NEAR (valueOf (p, "x3"), 963.0f, 1.0e-3f);
    EXPECT_NEAR (valueOf (p, "mix"), 60.0f, 1.0e-3f);
}

TEST (NubrelProcessor, EveryParameterReachesItsEngineField)
{
    Nubrel p;
    const auto& params = p.getSpec().params;

    // A distinct in-range value per position: three quarters of the way up.
    std::vector<double> expected;
    for (size_t i = 0; i < params.size(); ++i)
    {
        setRaw (p, (int) i, params[i].minValue + 0.75f * (params[i].maxValue - params[i].minValue));
        // Reads the value back instead of keeping the computed one, so rounding in the trip
        // through the normalised form is not counted as an engine error.
        expected.push_back ((double) p.getParamValue ((int) i));
    }

    // No block has run yet, so the comparison below shows that prepareToPlay alone carries the
    // parameters into the engine.
    p.prepareToPlay (48000.0, 64);
    const auto& e = p.engine;
    // Must stay in the order of the spec's parameter list, as the loop below pairs entries by
    // position. The engine holds mix as a fraction and the parameter is a percentage, so 0.6 is
    // compared as 60.
    const double got[] = {e.crossoverHz[0], e.crossoverHz[1], e.crossoverHz[2], e.thresholdDb[0], e.ratio[0], e.makeupDb[0], e.thresholdDb[1], e.ratio[1], e.makeupDb[1], e.thresholdDb[2], e.ratio[2], e.makeupDb[2], e.thresholdDb[3], e.ratio[3], e.makeupDb[3], e.floatHz[0], e.floatQ[0], e.floatThresholdDb[0], e.floatRangeDb[0], e.floatHz[1], e.floatQ[1], e.floatThresholdDb[1], e.floatRangeDb[1], e.attackMs, e.releaseMs, e.kneeDb, e.mix * 100.0, e.outputDb};

    for (size_t i = 0; i < params.size(); ++i)
        EXPECT_NEAR (got[i], expected[i], 1.0e-9 * std::abs (expected[i]) + 1.0e-9) << params[i].id;

    // And again at the start of every block.
    setRaw (p, 27, -6.0f);
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    EXPECT_NEAR (p.engine.outputDb, -6.0, 1.0e-5);
}

TEST (NubrelProcessor, MetersShowReductionOnLoudInputAndZeroOnSilence)
{
    Nubrel p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 512);

    b.clear();
    p.processBlock (b, midi);
    for (auto& m : p.moduleMeters)
        EXPECT_EQ (m.load(), 0.0f);

    // Twenty blocks of 512 samples are 10240 samples, about 213 ms, which gives the detectors time
    // to respond. The time is computed from the running sample number, so the tones continue
    // without a jump between blocks.
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            const auto t = (float) (block * 512 + i) / 48000.0f;
            const auto x = 0.4f * std::sin (2.0f * juce::MathConstants<float>::pi * 100.0f * t)
                           + 0.4f * std::sin (2.0f * juce::MathConstants<float>::pi * 4000.0f * t);
            b.setSample (0, i, x);
            b.setSample (1, i, x);
        }

        p.processBlock (b, midi);
    }

    EXPECT_GT (p.moduleMeters[0].load(), 3.0f); // 100 Hz sits in the low band
    EXPECT_GT (p.moduleMeters[3].load(), 3.0f); // 4 kHz in the high band
    EXPECT_GT (p.moduleMeters[4].load(), 0.5f); // floating band A at 3.96 kHz cuts
    EXPECT_EQ (p.getName(), "NUBREL");
}

} // namespace
} // namespace orvane

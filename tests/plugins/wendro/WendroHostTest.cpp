/*
 * Loads the built Wendro plug-in through TestHost and checks it as a host sees it: identity,
 * parameter list, programs, automation and saved state. The fixture gives each of its tests a
 * freshly loaded instance at 48 kHz with 512-sample blocks, while the module test inspects the
 * bundle's factory without the fixture. Audio tests process copies of one repeatable noise signal
 * in place and compare the results with the untouched input or with each other. Parameters are
 * addressed by index: 0 to 7 are the macros, 8 to 13 the layer switches and 14 the output gain.
 */
#include "FactoryCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
using orvane::TestHost;

// The plug-in's own parameters only; the hosted list may go on with Bypass and Program.
constexpr int numParams = 15;
constexpr double rate = 48000.0;
constexpr int block = 512;

/** Stereo noise whose right channel is mostly the left, fixed seed. */
juce::AudioBuffer<float> testSignal (int numSamples, float gain)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    std::mt19937 rng (4321);
    std::normal_distribution<float> noise (0.0f, 1.0f);
    // One-pole low-pass state. It puts most of the energy in the lows, and the added white noise
    // keeps some highs in the signal.
    float lp = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        lp = 0.9f * lp + 0.1f * noise (rng);
        const auto x = gain * (2.0f * lp + 0.2f * noise (rng));
        audio.setSample (0, i, x);
        // The side signal is 0.1 * x minus a little independent noise, so there is a small but
        // non-zero width for the widening to act on.
        audio.setSample (1, i, 0.9f * x + 0.1f * gain * noise (rng));
    }

    return audio;
}

/** Side energy over mid energy of the last half of a buffer. */
double sideToMid (const juce::AudioBuffer<float>& a)
{
    // The first half is skipped so that start-up transients do not count. The usual factor of one
    // half in mid and side cancels in the ratio.
    double mid = 0.0, side = 0.0;
    for (int i = a.getNumSamples() / 2; i < a.getNumSamples(); ++i)
    {
        const double l = a.getSample (0, i), r = a.getSample (1, i);
        mid += (l + r) * (l + r);
        side += (l - r) * (l - r);
    }
    // The floor keeps a silent buffer from dividing 0 by 0; it yields 0.
    return side / std::max (mid, 1.0e-30);
}

class WendroHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Wendro", rate, block, &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // plugin without checking it.
        ASSERT_NE (plugin, nullptr) << error;
    }

    // Members are destroyed in reverse order, so the plug-in goes before the host that loaded it;
    // keep this order.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (WendroModule, ScannerSeesTheRackUnderTheFamilyIdentity)
{
    EXPECT_EQ (TestHost::bundleFor ("Wendro").getFileName(), "ORVANE Wendro.vst3");
    orvane::expectScannedAsFamilyEffect ("Wendro");
    orvane::expectFamilyFactory ("Wendro", "Wndr");

    orvane::ModuleFactory m (TestHost::bundleFor ("Wendro"));
    ASSERT_NE (m.factory, nullptr);

    // The component's ID: two fixed words, then "Orvn" and "Wndr".
    Steinberg::PClassInfo c{};
    ASSERT_EQ (m.factory->getClassInfo (0, &c), Steinberg::kResultOk);
#if JUCE_WINDOWS
    // Windows uses the COM layout: the first 32-bit word and the next two 16-bit halves are stored
    // low byte first. The last eight bytes are the same on both platforms.
    const juce::uint8 expected[16] = {0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'O', 'r', 'v', 'n', 'W', 'n', 'd', 'r'};
#else
    const juce::uint8 expected[16] = {0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'O', 'r', 'v', 'n', 'W', 'n', 'd', 'r'};
#endif
    EXPECT_EQ (std::memcmp (c.cid, expected, 16), 0);
}

TEST_F (WendroHost, ShowsFifteenParametersWithSwitchTexts)
{
    EXPECT_EQ (plugin->getName(), "Wendro");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), numParams);

    // Whatever follows the fifteen must be one of these two host-facing parameters, so an extra
    // parameter added by mistake fails here.
    for (int i = numParams; i < params.size(); ++i)
        EXPECT_TRUE (params[i]->getName (64) == "Bypass" || params[i]->getName (64) == "Program") << params[i]->getName (64);

    const char* names[numParams] = {"Warmth", "Brightness", "Compress", "Glue", "De-ess", "Glisk", "Width", "Energy", "EQ", "Comp", "De-ess On", "Glisk On", "Opto", "Width On", "Output"};
    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (params[i]->getName (64), names[i]) << i;

    EXPECT_EQ (params[0]->getText (params[0]->getValue(), 64), "30 %");
    EXPECT_EQ (params[14]->getText (params[14]->getValue(), 64), "0.0 dB");
    // getText formats the value it is given and leaves the parameter as it is, so the low end of
    // the range can be read without moving it.
    EXPECT_EQ (params[14]->getText (0.0f, 64), "-18.0 dB");

    for (int i = 8; i < 14; ++i)
    {
        SCOPED_TRACE (i);
        auto* p = params[i];
        EXPECT_EQ (p->getText (p->getValue(), 64), "ON");
        EXPECT_EQ (p->getText (0.0f, 64), "OFF");
        EXPECT_EQ (p->getText (1.0f, 64), "ON");
    }
}

TEST_F (WendroHost, WidePresetWidensTheStereoImage)
{
    const auto input = testSignal (48000, 0.2f);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    plugin->setCurrentProgram (5); // width 80 against the default 30
    // The instance has already run the default pass, so it is prepared again before the second
    // one.
    TestHost::prepare (*plugin, rate, block);
    auto aurora = input;
    TestHost::processInBlocks (*plugin, aurora, block);

    for (int i = 0; i < aurora.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (aurora.getSample (0, i)) && std::isfinite (aurora.getSample (1, i)));

    // Both passes start from the same input, so the ratios compare directly: the default already
    // widens, and the preset must exceed it by half again.
    EXPECT_GT (sideToMid (byDefault), sideToMid (input));
    EXPECT_GT (sideToMid (aurora), 1.5 * sideToMid (byDefault));
}

TEST_F (WendroHost, AutomatedOutputAndLayerSwitchesReachTheAudio)
{
    for (int i = 8; i < 14; ++i)
        TestHost::setParameter (*plugin, i, 0.0f);
    // The range is linear in decibels: 0 is -18 dB, 0.25 is -9 dB and 0.5 is 0 dB.
    TestHost::setParameter (*plugin, 14, 0.0f); // -18 dB

    const auto input = testSignal (8 * block, 0.2f);
    auto out = input;
    TestHost::processInBlocks (*plugin, out, block);

    // -18 / 20 = -0.9, a factor of about 0.126. The comparison starts at sample 0, so with the
    // layers off the path must be a plain gain, with no delay and no audible glide.
    const auto gain = (float) std::pow (10.0, -0.9);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (ch, i), input.getSample (ch, i) * gain, 1.0e-6f) << ch << " " << i;
}

TEST_F (WendroHost, StateWithASwitchedOffLayerRestoresTheSameSound)
{
    // A host delivers a program change with the next block: let it land first.
    plugin->setCurrentProgram (6);
    juce::AudioBuffer<float> scratch (2, block);
    scratch.clear();
    TestHost::processInBlocks (*plugin, scratch, block);
    TestHost::setParameter (*plugin, 10, 0.0f);  // de-esser off
    TestHost::setParameter (*plugin, 14, 0.25f); // -9 dB
    // A further block lets both parameter changes reach the processor before its state is read.
    TestHost::processInBlocks (*plugin, scratch, block);
    const auto saved = TestHost::pluginState (*plugin);

    auto other = host.load ("Wendro");
    ASSERT_NE (other, nullptr);
    TestHost::setPluginState (*other, saved);
    // Saving again right after restoring must give identical data, so nothing is lost or altered
    // on the way.
    EXPECT_EQ (TestHost::pluginState (*other), saved);
    EXPECT_EQ (other->getCurrentProgram(), 6);
    EXPECT_EQ (TestHost::parameter (*other, 10)->getText (TestHost::parameter (*other, 10)->getValue(), 64), "OFF");
    // Parameter 2 was not set by hand, so its value shows that the program's own settings are
    // restored along with the two edits.
    EXPECT_NEAR (TestHost::parameter (*other, 2)->getValue(), 0.639f, 1.0e-5f);

    auto a = testSignal (24000, 0.3f);
    auto b = a;
    // This instance has run two scratch blocks and the other none. Preparing it again puts both at
    // the same starting point, which the exact comparison below relies on.
    TestHost::prepare (*plugin, rate, block);
    TestHost::processInBlocks (*plugin, a, block);
    TestHost::processInBlocks (*other, b, block);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << " " << i;
}

/*
 * Drives the plug-in through a host, using what a host can reach: parameters by index, programs,
 * audio blocks and the saved state. The fixture loads a new instance for each test, so changes
 * made in one test do not carry into the next. Switch values are read back from the state's XML,
 * and the state test moves a saved block into a second instance.
 */
#include "FactoryCheck.h"
#include "HostSignals.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using orvane::TestHost;
using orvane::test::stereoSine;
using orvane::test::tailRms;

constexpr double rate = 48000.0;
constexpr int block = 512;

class MarnetHost : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use plugin
    // without checking for null.
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Marnet", rate, block, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    /** A parameter's value as the plug-in saves it. */
    double savedValue (const juce::String& id)
    {
        const auto block = TestHost::pluginState (*plugin);
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return param->getDoubleAttribute ("value");
        // Reached when the state is not XML or has no such id; -1 cannot be mistaken for a switch
        // value of 0 or 1.
        return -1.0;
    }

    // Declared before plugin, so the instance is destroyed while its host still exists.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (MarnetHost, IdentityAsTheScannerSeesIt)
{
    orvane::expectScannedAsFamilyEffect ("Marnet");
    orvane::expectFamilyFactory ("Marnet", "Mrnt");
}

TEST_F (MarnetHost, SixParametersWithSwitchTexts)
{
    struct Row
    {
        const char* name;
        const char* label;
        bool discrete; // shows choice texts
        const char* offText;
        const char* onText;
    };
    const Row rows[] = {
        {"Frequency", "Hz", false, nullptr, nullptr},
        {"Threshold", "dB", false, nullptr, nullptr},
        {"Range", "dB", false, nullptr, nullptr},
        {"Mode", "", true, "SPLIT", "WIDE"},
        {"Listen", "", true, "OFF", "LISTEN"},
        {"Output", "dB", false, nullptr, nullptr},
    };

    const auto& params = plugin->getParameters();
    // The plug-in may expose more than its own six; the last loop limits the extras to Bypass and
    // Program.
    ASSERT_GE (params.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        const auto& r = rows[i];
        SCOPED_TRACE (r.name);
        auto* p = params[i];
        EXPECT_EQ (p->getName (64), r.name);
        EXPECT_EQ (p->getLabel(), r.label);
        if (r.discrete)
        {
            EXPECT_EQ (p->getText (0.0f, 64), r.offText);
            EXPECT_EQ (p->getText (1.0f, 64), r.onText);
            EXPECT_EQ (p->getText (p->getDefaultValue(), 64), r.offText);

            // Automation lands on whole choices only.
            const juce::String id = i == 3 ? "mode" : "listen";
            TestHost::setParameter (*plugin, i, 0.3f);
            // The saved number is checked because a choice text could hide a fraction: 0.3 must be
            // stored as 0 and 0.7 as 1.
            EXPECT_EQ (savedValue (id), 0.0);
            TestHost::setParameter (*plugin, i, 0.7f);
            EXPECT_EQ (savedValue (id), 1.0);
        }
    }

    for (int i = 6; i < params.size(); ++i)
        EXPECT_TRUE (params[i]->getName (64) == "Bypass" || params[i]->getName (64) == "Program") << params[i]->getName (64);
}

TEST_F (MarnetHost, PresetRangeSetsHowFarSibilanceIsPulledDown)
{
    // A loud 7 kHz tone: "P3 Canyon Wind" (14 dB range) pulls it down much
    // further than "P6 Aurora Glow" (5 dB range).
    const auto render = [this] (int program)
    {
        plugin->setCurrentProgram (program);
        TestHost::prepare (*plugin, rate, block);
        auto audio = stereoSine (7000.0, 24000, 0.5f, rate);
        TestHost::processInBlocks (*plugin, audio, block);
        // Level against the input sine's RMS of 0.5 / sqrt(2), so an untouched tone reads 0 dB.
        return 20.0 * std::log10 (tailRms (audio) / (0.5 / std::sqrt (2.0)));
    };

    // Programs count from 0, so 2 is P3. The tone peaks about 22 dB over that preset's -28 dB
    // threshold; at 4:1 this asks for some 16.5 dB, so the 14 dB range sets the limit.
    const auto canyon = render (2);
    const auto aurora = render (5);
    EXPECT_LT (canyon, -8.5); // the split's low half keeps part of the tone
    EXPECT_GT (aurora, -5.5);
    EXPECT_LT (aurora, -3.0);
}

TEST_F (MarnetHost, StateRoundTripsIntoAFreshInstance)
{
    plugin->setCurrentProgram (4);
    // Set after the program, because choosing a preset switches LISTEN off again.
    TestHost::setParameter (*plugin, 4, 1.0f); // LISTEN
    const auto saved = TestHost::pluginState (*plugin);

    auto other = host.load ("Marnet", rate, block);
    ASSERT_NE (other, nullptr);
    TestHost::setPluginState (*other, saved);
    EXPECT_EQ (other->getCurrentProgram(), 4);
    EXPECT_EQ (TestHost::pluginState (*other), saved);
    // Mode was not set directly: WIDE comes from program 4 and must arrive through the state.
    EXPECT_EQ (other->getParameters()[3]->getText (other->getParameters()[3]->getValue(), 64), "WIDE");
    EXPECT_EQ (other->getParameters()[4]->getText (other->getParameters()[4]->getValue(), 64), "LISTEN");
}

#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <cmath>
#include <random>

namespace
{
using orvane::TestHost;

constexpr double rate = 48000.0;
constexpr int block = 512;

juce::uint32 fourCC (const char* s)
{
    return ((juce::uint32) (juce::uint8) s[0] << 24) | ((juce::uint32) (juce::uint8) s[1] << 16)
           | ((juce::uint32) (juce::uint8) s[2] << 8) | (juce::uint32) (juce::uint8) s[3];
}

juce::uint32 wordAt (const Steinberg::TUID cid, int index)
{
    const auto* b = reinterpret_cast<const juce::uint8*> (cid) + index * 4;
#if JUCE_WINDOWS
    if (index == 0)
        return juce::ByteOrder::littleEndianInt (b);
    if (index == 1)
        return ((juce::uint32) juce::ByteOrder::littleEndianShort (b) << 16) | juce::ByteOrder::littleEndianShort (b + 2);
#endif
    return juce::ByteOrder::bigEndianInt (b);
}

juce::AudioBuffer<float> sine (double hz, int numSamples, float gain)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, gain * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return audio;
}

double tailRms (const juce::AudioBuffer<float>& a)
{
    const int half = a.getNumSamples() / 2;
    return a.getRMSLevel (0, half, a.getNumSamples() - half);
}

class MarnetHost : public ::testing::Test
{
protected:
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
        return -1.0;
    }

    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (MarnetHost, IdentityAsTheScannerSeesIt)
{
    juce::OwnedArray<juce::PluginDescription> found = host.describe (TestHost::bundleFor ("Marnet"));
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Marnet");
    EXPECT_EQ (found[0]->manufacturerName, "ORVANE");
    EXPECT_EQ (found[0]->version, "0.2.0");
    EXPECT_EQ (found[0]->category, "Fx");
    EXPECT_FALSE (found[0]->isInstrument);

    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (TestHost::moduleBinary (TestHost::bundleFor ("Marnet")).getFullPathName()));
    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = Steinberg::IPluginFactory* (*) ();
    auto entry = (EntryFn) library.getFunction ("ModuleEntry");
    auto getFactory = (FactoryFn) library.getFunction ("GetPluginFactory");
    ASSERT_TRUE (entry != nullptr && getFactory != nullptr);
    ASSERT_TRUE (entry (library.getNativeHandle()));

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->countClasses(), 2);
    const juce::uint32 secondWords[] = {0x9182FAEB, 0x1234ABCD};

    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo c{};
        ASSERT_EQ (factory->getClassInfo (i, &c), Steinberg::kResultOk);
        EXPECT_STREQ (c.name, "Marnet");
        EXPECT_EQ (wordAt (c.cid, 0), 0xABCDEF01u);
        EXPECT_EQ (wordAt (c.cid, 1), secondWords[i]);
        EXPECT_EQ (wordAt (c.cid, 2), fourCC ("Orvn"));
        EXPECT_EQ (wordAt (c.cid, 3), fourCC ("Mrnt"));
    }

    factory->release();
    if (auto exitFn = (ExitFn) library.getFunction ("ModuleExit"))
        exitFn();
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
        auto audio = sine (7000.0, 24000, 0.5f);
        TestHost::processInBlocks (*plugin, audio, block);
        return 20.0 * std::log10 (tailRms (audio) / (0.5 / std::sqrt (2.0)));
    };

    const auto canyon = render (2);
    const auto aurora = render (5);
    EXPECT_LT (canyon, -8.5); // the split's low half keeps part of the tone
    EXPECT_GT (aurora, -5.5);
    EXPECT_LT (aurora, -3.0);
}

TEST_F (MarnetHost, StateRoundTripsIntoAFreshInstance)
{
    plugin->setCurrentProgram (4);
    TestHost::setParameter (*plugin, 4, 1.0f); // LISTEN
    const auto saved = TestHost::pluginState (*plugin);

    auto other = host.load ("Marnet", rate, block);
    ASSERT_NE (other, nullptr);
    TestHost::setPluginState (*other, saved);
    EXPECT_EQ (other->getCurrentProgram(), 4);
    EXPECT_EQ (TestHost::pluginState (*other), saved);
    EXPECT_EQ (other->getParameters()[3]->getText (other->getParameters()[3]->getValue(), 64), "WIDE");
    EXPECT_EQ (other->getParameters()[4]->getText (other->getParameters()[4]->getValue(), 64), "LISTEN");
}

#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <cmath>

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

/** Word i of a class ID in reading order (COM order on Windows). */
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

/** Reads the bundle's factory as a scanner does and checks both classes. */
void expectFamilyIdentity (const char* className, const char* pluginCode)
{
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (TestHost::moduleBinary (TestHost::bundleFor (className)).getFullPathName()));
    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = Steinberg::IPluginFactory* (*) ();
    auto entry = (EntryFn) library.getFunction ("ModuleEntry");
    auto getFactory = (FactoryFn) library.getFunction ("GetPluginFactory");
    ASSERT_NE (entry, nullptr);
    ASSERT_NE (getFactory, nullptr);
    ASSERT_TRUE (entry (library.getNativeHandle()));
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info{};
    EXPECT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "ORVANE");
    EXPECT_EQ (factory->countClasses(), 2);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    if (factory->queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2) == Steinberg::kResultOk)
    {
        const juce::uint32 secondWords[] = {0x9182FAEB, 0x1234ABCD};
        for (int i = 0; i < 2; ++i)
        {
            Steinberg::PClassInfo2 c{};
            ASSERT_EQ (factory2->getClassInfo2 (i, &c), Steinberg::kResultOk);
            EXPECT_STREQ (c.name, className);
            EXPECT_STREQ (c.subCategories, "Fx");
            EXPECT_STREQ (c.vendor, "ORVANE");
            EXPECT_STREQ (c.version, "0.2.0");
            EXPECT_EQ (wordAt (c.cid, 0), 0xABCDEF01u);
            EXPECT_EQ (wordAt (c.cid, 1), secondWords[i]);
            EXPECT_EQ (wordAt (c.cid, 2), fourCC ("Orvn"));
            EXPECT_EQ (wordAt (c.cid, 3), fourCC (pluginCode));
        }
        factory2->release();
    }
    else
    {
        ADD_FAILURE() << "no IPluginFactory2";
    }

    factory->release();
    if (auto exitFn = (ExitFn) library.getFunction ("ModuleExit"))
        exitFn();
}

juce::AudioBuffer<float> sine (int samples, float amplitude)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int i = 0; i < samples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 48000.0f));
    return b;
}

class YarrelHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Yarrel", rate, block, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (YarrelModule, ListsAnFxEffectOfTheFamilyWithItsCode)
{
    expectFamilyIdentity ("Yarrel", "Yrrl");

    TestHost host;
    auto found = host.describe (TestHost::bundleFor ("Yarrel"));
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Yarrel");
    EXPECT_EQ (found[0]->manufacturerName, "ORVANE");
    EXPECT_EQ (found[0]->version, "0.2.0");
    EXPECT_FALSE (found[0]->isInstrument);
}

TEST_F (YarrelHost, SixParametersInOrderWithTheirUnitsAsLabels)
{
    struct Row
    {
        const char *name, *label, *defaultText;
    };
    const Row rows[] = {
        {"Compress", "%", "50 %"},
        {"Gate", "dB", "-60.0 dB"},
        {"Energy", "%", "30 %"},
        {"Release", "ms", "120 ms"},
        {"Ceiling", "dB", "-1.0 dB"},
        {"Output", "dB", "0.0 dB"},
    };

    int ours = 0;
    for (auto* p : plugin->getParameters())
        if (p->getName (64) != "Bypass" && p->getName (64) != "Program")
            ++ours;
    EXPECT_EQ (ours, 6);

    for (int i = 0; i < 6; ++i)
    {
        auto* p = TestHost::parameter (*plugin, i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (64), rows[i].name);
        EXPECT_EQ (p->getLabel(), rows[i].label);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), rows[i].defaultText);
    }

    // The release's skew puts 150 ms at mid-travel.
    EXPECT_EQ (TestHost::parameter (*plugin, 3)->getText (0.5f, 64), "150 ms");
}

TEST_F (YarrelHost, ProgramWithALowerCeilingHoldsPeaksUnderIt)
{
    const auto input = sine (48000, 0.9f);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    plugin->setCurrentProgram (5); // "P6 Aurora Glow": comp 85, ceiling -3 dB
    TestHost::prepare (*plugin, rate, block);
    auto aurora = input;
    TestHost::processInBlocks (*plugin, aurora, block);

    const auto tail = [] (const juce::AudioBuffer<float>& a)
    { return a.getMagnitude (0, 24000, 24000); };
    EXPECT_LE (tail (aurora), juce::Decibels::decibelsToGain (-3.0f) * 1.001f);
    EXPECT_LE (tail (byDefault), juce::Decibels::decibelsToGain (-1.0f) * 1.001f);
    EXPECT_GT (tail (byDefault), tail (aurora) * 1.05f);
    EXPECT_GT (tail (aurora), 0.05f);
}

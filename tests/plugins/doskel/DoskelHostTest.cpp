#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <cmath>

namespace
{
using orvane::TestHost;

constexpr double rate = 48000.0;
constexpr int block = 512;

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

constexpr juce::uint32 fourCC (const char* s)
{
    return ((juce::uint32) (juce::uint8) s[0] << 24) | ((juce::uint32) (juce::uint8) s[1] << 16)
           | ((juce::uint32) (juce::uint8) s[2] << 8) | (juce::uint32) (juce::uint8) s[3];
}

/** A 3 kHz tone at -6 dBFS on both channels. */
juce::AudioBuffer<float> tone (int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 3000.0f * (float) i / (float) rate));
    return audio;
}

double tailRms (const juce::AudioBuffer<float>& a)
{
    const int half = a.getNumSamples() / 2;
    return a.getRMSLevel (0, half, a.getNumSamples() - half);
}

TEST (DoskelHost, IdentityAsTheHostSeesIt)
{
    TestHost host;
    const auto bundle = TestHost::bundleFor ("Doskel");
    auto found = host.describe (bundle);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Doskel");
    EXPECT_EQ (found[0]->manufacturerName, "ORVANE");
    EXPECT_EQ (found[0]->version, "0.2.0");
    EXPECT_EQ (found[0]->category, "Fx");
    EXPECT_FALSE (found[0]->isInstrument);

    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (TestHost::moduleBinary (bundle).getFullPathName()));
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
        EXPECT_STREQ (c.name, "Doskel");
        EXPECT_EQ (wordAt (c.cid, 0), 0xABCDEF01u);
        EXPECT_EQ (wordAt (c.cid, 1), secondWords[i]);
        EXPECT_EQ (wordAt (c.cid, 2), fourCC ("Orvn"));
        EXPECT_EQ (wordAt (c.cid, 3), fourCC ("Dskl"));
    }

    factory->release();
    if (auto exitFn = (ExitFn) library.getFunction ("ModuleExit"))
        exitFn();
}

TEST (DoskelHost, ParametersProgramsAndAPresetsSound)
{
    TestHost host;
    juce::String error;
    auto plugin = host.load ("Doskel", rate, block, &error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "Doskel");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    ASSERT_NE (TestHost::parameter (*plugin, 12), nullptr);
    EXPECT_EQ (TestHost::parameter (*plugin, 3)->getName (64), "Glisk");
    EXPECT_EQ (TestHost::parameter (*plugin, 12)->getName (64), "Output");
    // Anything beyond ours is what JUCE's wrapper adds.
    for (int i = 13; i < plugin->getParameters().size(); ++i)
        EXPECT_TRUE (plugin->getParameters()[i]->getName (64) == "Bypass" || plugin->getParameters()[i]->getName (64) == "Program");
    EXPECT_EQ (plugin->getNumPrograms(), 7);
    EXPECT_EQ (plugin->getProgramName (6), "P7 Triad Resonance");

    const auto input = tone (48000);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    // P1 lifts the top band by 1.5 dB; 3 kHz lies above the default 963 Hz "x3".
    // P1 is the current program already: go there through another one.
    plugin->setCurrentProgram (3);
    juce::AudioBuffer<float> scratch (2, block);
    scratch.clear();
    TestHost::processInBlocks (*plugin, scratch, block);
    plugin->setCurrentProgram (0);
    TestHost::prepare (*plugin, rate, block);
    auto forestRain = input;
    TestHost::processInBlocks (*plugin, forestRain, block);

    const auto lift = 20.0 * std::log10 (tailRms (forestRain) / tailRms (byDefault));
    // P1's band drive is also a little lower than the default's (30 against 35 %).
    EXPECT_GT (lift, 1.4);
    EXPECT_LT (lift, 2.5);
}

} // namespace

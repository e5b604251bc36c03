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

class PirrowHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Pirrow", rate, block, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (PirrowHost, IdentityAsTheScannerSeesIt)
{
    juce::OwnedArray<juce::PluginDescription> found = host.describe (TestHost::bundleFor ("Pirrow"));
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Pirrow");
    EXPECT_EQ (found[0]->manufacturerName, "ORVANE");
    EXPECT_EQ (found[0]->version, "0.2.0");
    EXPECT_EQ (found[0]->category, "Fx");
    EXPECT_FALSE (found[0]->isInstrument);

    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (TestHost::moduleBinary (TestHost::bundleFor ("Pirrow")).getFullPathName()));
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
        EXPECT_STREQ (c.name, "Pirrow");
        EXPECT_EQ (wordAt (c.cid, 0), 0xABCDEF01u);
        EXPECT_EQ (wordAt (c.cid, 1), secondWords[i]);
        EXPECT_EQ (wordAt (c.cid, 2), fourCC ("Orvn"));
        EXPECT_EQ (wordAt (c.cid, 3), fourCC ("Prrw"));
    }

    factory->release();
    if (auto exitFn = (ExitFn) library.getFunction ("ModuleExit"))
        exitFn();
}

TEST_F (PirrowHost, TwentyContinuousParametersInOrder)
{
    const char* names[] = {"Freq", "Gain", "Q"};
    const char* labels[] = {"Hz", "dB", ""};
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 20);

    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ (params[i]->getName (64), names[i % 3]) << i;
        EXPECT_EQ (params[i]->getLabel(), labels[i % 3]) << i;
        EXPECT_FALSE (params[i]->isDiscrete()) << i;
    }

    EXPECT_EQ (params[18]->getName (64), "Low Cut");
    EXPECT_EQ (params[18]->getLabel(), "Hz");
    EXPECT_EQ (params[19]->getName (64), "Output");
    EXPECT_EQ (params[19]->getLabel(), "dB");

    // Anything beyond ours is what JUCE's wrapper adds.
    for (int i = 20; i < params.size(); ++i)
        EXPECT_TRUE (params[i]->getName (64) == "Bypass" || params[i]->getName (64) == "Program") << params[i]->getName (64);
}

TEST_F (PirrowHost, DefaultsPassAudioUntouched)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    juce::AudioBuffer<float> audio (2, 4 * block);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, d (rng));
    const auto input = audio;

    TestHost::processInBlocks (*plugin, audio, block);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
}

TEST_F (PirrowHost, MorningBirdsongCutsTheLowsAndLiftsTheTop)
{
    plugin->setCurrentProgram (3); // low cut 120 Hz, +4.5 dB shelf at 12 kHz

    auto low = sine (60.0, 24000, 0.25f);
    TestHost::processInBlocks (*plugin, low, block);
    auto high = sine (16000.0, 24000, 0.25f);
    TestHost::processInBlocks (*plugin, high, block);

    const double inputRms = 0.25 / std::sqrt (2.0);
    EXPECT_LT (20.0 * std::log10 (tailRms (low) / inputRms), -20.0);
    EXPECT_GT (20.0 * std::log10 (tailRms (high) / inputRms), 2.5);
}

TEST_F (PirrowHost, StateRoundTripsIntoAFreshInstance)
{
    plugin->setCurrentProgram (6);
    TestHost::setParameter (*plugin, 19, 0.25f);
    const auto saved = TestHost::pluginState (*plugin);

    auto other = host.load ("Pirrow", rate, block);
    ASSERT_NE (other, nullptr);
    TestHost::setPluginState (*other, saved);
    EXPECT_EQ (other->getCurrentProgram(), 6);
    EXPECT_EQ (TestHost::pluginState (*other), saved);
}

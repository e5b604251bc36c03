#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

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

juce::AudioBuffer<float> noise (int channels, int samples, float gain)
{
    juce::AudioBuffer<float> b (channels, samples);
    std::mt19937 rng (3);
    std::normal_distribution<float> n (0.0f, gain);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, n (rng));
    return b;
}

/** RMS of (left - right) / 2. */
double sideRms (const juce::AudioBuffer<float>& a)
{
    double sum = 0.0;
    for (int i = 0; i < a.getNumSamples(); ++i)
    {
        const double s = 0.5 * ((double) a.getSample (0, i) - a.getSample (1, i));
        sum += s * s;
    }
    return std::sqrt (sum / a.getNumSamples());
}

class JaskowHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Jaskow", rate, block, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST (JaskowModule, ListsAnFxEffectOfTheFamilyWithItsCode)
{
    expectFamilyIdentity ("Jaskow", "Jskw");

    TestHost host;
    auto found = host.describe (TestHost::bundleFor ("Jaskow"));
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Jaskow");
    EXPECT_EQ (found[0]->manufacturerName, "ORVANE");
    EXPECT_EQ (found[0]->version, "0.2.0");
    EXPECT_FALSE (found[0]->isInstrument);
}

TEST_F (JaskowHost, SixParametersWithTheirNamesUnitsAndDefaults)
{
    EXPECT_EQ (plugin->getName(), "Jaskow");
    struct Row
    {
        const char *name, *label, *defaultText;
    };
    const Row rows[] = {
        {"Width", "%", "140 %"},
        {"Spread", "%", "30 %"},
        {"Mono Below", "Hz", "120 Hz"},
        {"Haas", "ms", "0.0 ms"},
        {"Center", "dB", "0.0 dB"},
        {"Output", "dB", "0.0 dB"},
    };

    const auto& params = plugin->getParameters();
    int ours = 0;
    for (auto* p : params)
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

    // The mono frequency's skew puts its default at mid-travel.
    EXPECT_NEAR (TestHost::parameter (*plugin, 2)->getDefaultValue(), 0.5f, 1.0e-4f);
}

TEST_F (JaskowHost, ProgramsChangeTheWidth)
{
    const auto input = noise (2, 48000, 0.1f);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    plugin->setCurrentProgram (5); // "P6 Aurora Glow": width 195, spread 80
    TestHost::prepare (*plugin, rate, block);
    auto aurora = input;
    TestHost::processInBlocks (*plugin, aurora, block);

    EXPECT_GT (sideRms (aurora), 1.2 * sideRms (byDefault));
}

TEST_F (JaskowHost, AcceptsMonoIntoStereoAndWidensTheCopy)
{
    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add (juce::AudioChannelSet::stereo());
    plugin->releaseResources();
    ASSERT_TRUE (plugin->setBusesLayout (monoToStereo));
    TestHost::prepare (*plugin, rate, block);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 1);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    auto audio = noise (1, 24000, 0.1f);
    audio.setSize (2, audio.getNumSamples(), true, true);
    TestHost::processInBlocks (*plugin, audio, block);

    // Default spread turns the duplicated mono into stereo.
    EXPECT_GT (audio.getRMSLevel (1, 0, audio.getNumSamples()), 0.05f);
    EXPECT_GT (sideRms (audio), 0.005);
}

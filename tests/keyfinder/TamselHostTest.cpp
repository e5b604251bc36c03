// The built "ORVANE Tamsel.vst3" driven as a host drives it.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>

namespace
{
using orvane::TestHost;

/** Opens the module's shared object and reads its factory as a scanner does. */
class ModuleFactory
{
public:
    explicit ModuleFactory (const juce::File& bundle)
    {
        if (!library.open (TestHost::moduleBinary (bundle).getFullPathName()))
            return;

        using EntryFn = bool (*) (void*);
        if (auto entry = (EntryFn) library.getFunction ("ModuleEntry"))
            entered = entry (library.getNativeHandle());

        using FactoryFn = Steinberg::IPluginFactory* (*) ();
        if (auto getFactory = (FactoryFn) library.getFunction ("GetPluginFactory"))
            factory = getFactory();
    }

    ~ModuleFactory()
    {
        if (factory != nullptr)
            factory->release();

        using ExitFn = bool (*)();
        if (entered)
            if (auto exitFn = (ExitFn) library.getFunction ("ModuleExit"))
                exitFn();
    }

    juce::DynamicLibrary library;
    Steinberg::IPluginFactory* factory = nullptr;
    bool entered = false;
};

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

TEST (TamselModule, FactoryListsAnFxEffectUnderTheFamilyVendor)
{
    ModuleFactory m (TestHost::bundleFor ("Tamsel"));
    ASSERT_NE (m.factory, nullptr);
    EXPECT_TRUE (m.entered);

    Steinberg::PFactoryInfo info{};
    ASSERT_EQ (m.factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "ORVANE");
    ASSERT_EQ (m.factory->countClasses(), 2);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (m.factory->queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2), Steinberg::kResultOk);

    const char* categories[] = {"Audio Module Class", "Component Controller Class"};
    const juce::uint32 secondWords[] = {0x9182FAEB, 0x1234ABCD};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (categories[i]);
        Steinberg::PClassInfo2 c{};
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), Steinberg::kResultOk);
        EXPECT_STREQ (c.category, categories[i]);
        EXPECT_STREQ (c.name, "Tamsel");
        EXPECT_STREQ (c.subCategories, "Fx");
        EXPECT_STREQ (c.vendor, "ORVANE");
        EXPECT_STREQ (c.version, "0.2.0");
        EXPECT_STREQ (c.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (c.classFlags, 0u);
        EXPECT_EQ (c.cardinality, Steinberg::PClassInfo::kManyInstances);
        EXPECT_EQ (wordAt (c.cid, 0), 0xABCDEF01u);
        EXPECT_EQ (wordAt (c.cid, 1), secondWords[i]);
        EXPECT_EQ (wordAt (c.cid, 2), fourCC ("Orvn"));
        EXPECT_EQ (wordAt (c.cid, 3), fourCC ("Tmsl"));
    }
    factory2->release();

    for (auto* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_NE (m.library.getFunction (name), nullptr) << name;
    EXPECT_EQ (m.library.getFunction ("createPluginFilter"), nullptr);
}

TEST (TamselModule, ScannerSeesAStereoEffectWithoutMidi)
{
    TestHost host;
    auto found = host.describe (TestHost::bundleFor ("Tamsel"));
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Tamsel");
    EXPECT_EQ (d.manufacturerName, "ORVANE");
    EXPECT_EQ (d.version, "0.2.0");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (TamselModule, HostSeesParametersProgramsStateAndUnchangedAudio)
{
    TestHost host;
    juce::String error;
    auto plugin = host.load ("Tamsel", 48000.0, 512, &error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    const char* names[] = {"Bass Weight", "Low Limit", "High Limit", "Memory"};
    for (int i = 0; i < 4; ++i)
    {
        auto* p = TestHost::parameter (*plugin, i);
        ASSERT_NE (p, nullptr) << i;
        EXPECT_EQ (p->getName (100), names[i]);
    }
    EXPECT_EQ (TestHost::parameter (*plugin, 2)->getText (TestHost::parameter (*plugin, 2)->getValue(), 100), "2100 Hz");

    ASSERT_EQ (plugin->getNumPrograms(), 7);
    EXPECT_EQ (plugin->getProgramName (0), "P1 Forest Rain");
    EXPECT_EQ (plugin->getProgramName (6), "P7 Triad Resonance");
    plugin->setCurrentProgram (6);
    EXPECT_EQ (plugin->getCurrentProgram(), 6);

    const auto state = TestHost::pluginState (*plugin);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TAMSEL");
    EXPECT_EQ (xml->getIntAttribute ("program"), 6);
    const std::pair<const char*, double> preset[] = {{"bass", 36.9}, {"low", 39.6}, {"high", 1926.0}, {"memory", 0.0}};
    for (const auto& [id, value] : preset)
    {
        auto* param = xml->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_NEAR (param->getDoubleAttribute ("value"), value, 0.02) << id;
    }

    auto other = host.load ("Tamsel", 48000.0, 512, &error);
    ASSERT_NE (other, nullptr) << error;
    TestHost::setPluginState (*other, state);
    EXPECT_EQ (TestHost::pluginState (*other), state);

    juce::Random random (3);
    juce::AudioBuffer<float> in (2, 512 * 8);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < in.getNumSamples(); ++i)
            in.setSample (c, i, random.nextFloat() - 0.5f);
    auto out = in;
    TestHost::processInBlocks (*plugin, out, 512);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (in.getReadPointer (c), out.getReadPointer (c), sizeof (float) * (size_t) in.getNumSamples()), 0);

    juce::AudioBuffer<double> din (2, 512);
    for (int i = 0; i < 512; ++i)
        din.setSample (0, i, std::sin (0.01 * i)), din.setSample (1, i, -0.25);
    TestHost::prepare (*plugin, 48000.0, 512, true);
    auto dout = din;
    TestHost::processInBlocks (*plugin, dout, 512);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (din.getReadPointer (c), dout.getReadPointer (c), sizeof (double) * 512), 0);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
}

} // namespace

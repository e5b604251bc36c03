#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>

namespace
{
using orvane::TestHost;

/** Opens a module's shared object and reads its factory as a host's scanner does. */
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
    // COM order: first word little-endian, then two little-endian halves, then bytes.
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

struct Identity
{
    const char* className;
    const char* pluginCode;
};

constexpr Identity builtModules[] = {{"Wendro", "Wndr"},
                                     {"Nubrel", "Nbrl"},
                                     {"Krevin", "Krvn"},
                                     {"Pirrow", "Prrw"},
                                     {"Marnet", "Mrnt"},
                                     {"Hobrin", "Hbrn"},
                                     {"Doskel", "Dskl"},
                                     {"Lunvik", "Lnvk"},
                                     {"Yarrel", "Yrrl"},
                                     {"Jaskow", "Jskw"},
                                     {"Vorrin", "Vrrn"},
                                     {"Tamsel", "Tmsl"}};

TEST (ModuleIdentity, FactoryListsComponentAndControllerUnderTheFamilyVendor)
{
    for (const auto& module : builtModules)
    {
        SCOPED_TRACE (module.className);
        ModuleFactory m (TestHost::bundleFor (module.className));
        ASSERT_NE (m.factory, nullptr);
        EXPECT_TRUE (m.entered);

        Steinberg::PFactoryInfo info{};
        ASSERT_EQ (m.factory->getFactoryInfo (&info), Steinberg::kResultOk);
        EXPECT_STREQ (info.vendor, "ORVANE");
        EXPECT_STREQ (info.email, "");
        EXPECT_EQ (info.flags, Steinberg::PFactoryInfo::kUnicode);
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
            EXPECT_STREQ (c.name, module.className);
            EXPECT_STREQ (c.subCategories, "Fx");
            EXPECT_STREQ (c.vendor, "ORVANE");
            EXPECT_STREQ (c.version, "0.2.0");
            EXPECT_STREQ (c.sdkVersion, "VST 3.7.2");
            EXPECT_EQ (c.classFlags, 0u);
            EXPECT_EQ (c.cardinality, Steinberg::PClassInfo::kManyInstances);

            EXPECT_EQ (wordAt (c.cid, 0), 0xABCDEF01u);
            EXPECT_EQ (wordAt (c.cid, 1), secondWords[i]);
            EXPECT_EQ (wordAt (c.cid, 2), fourCC ("Orvn"));
            EXPECT_EQ (wordAt (c.cid, 3), fourCC (module.pluginCode));
        }

        factory2->release();
    }
}

TEST (ModuleIdentity, ModulesSideBySideDifferOnlyInTheirLastFourBytes)
{
    ModuleFactory first (TestHost::bundleFor (builtModules[0].className));
    ModuleFactory second (TestHost::bundleFor (builtModules[1].className));
    ASSERT_NE (first.factory, nullptr);
    ASSERT_NE (second.factory, nullptr);

    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo a{}, b{};
        ASSERT_EQ (first.factory->getClassInfo (i, &a), Steinberg::kResultOk);
        ASSERT_EQ (second.factory->getClassInfo (i, &b), Steinberg::kResultOk);
        EXPECT_EQ (std::memcmp (a.cid, b.cid, 12), 0);
        EXPECT_NE (std::memcmp (a.cid + 12, b.cid + 12, 4), 0);
    }
}

TEST (ModuleIdentity, ComponentIdBytesFollowThePlatformOrder)
{
    ModuleFactory m (TestHost::bundleFor ("Nubrel"));
    ASSERT_NE (m.factory, nullptr);
    Steinberg::PClassInfo c{};
    ASSERT_EQ (m.factory->getClassInfo (0, &c), Steinberg::kResultOk);

#if JUCE_WINDOWS
    const juce::uint8 expected[16] = {0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'O', 'r', 'v', 'n', 'N', 'b', 'r', 'l'};
#else
    const juce::uint8 expected[16] = {0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'O', 'r', 'v', 'n', 'N', 'b', 'r', 'l'};
#endif
    EXPECT_EQ (std::memcmp (c.cid, expected, 16), 0);
}

TEST (ModuleIdentity, ExportsOnlyTheEntryPoints)
{
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (TestHost::moduleBinary (TestHost::bundleFor ("Nubrel")).getFullPathName()));

    for (auto* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_NE (library.getFunction (name), nullptr) << name;

    for (auto* name : {"createPluginFilter", "_ZN6orvane6nubrel7getSpecEv"})
        EXPECT_EQ (library.getFunction (name), nullptr) << name;
}

TEST (ModuleIdentity, JuceScannerSeesAnFxEffectWithoutMidi)
{
    TestHost host;
    auto found = host.describe (TestHost::bundleFor ("Nubrel"));
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Nubrel");
    EXPECT_EQ (d.manufacturerName, "ORVANE");
    EXPECT_EQ (d.version, "0.2.0");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

} // namespace

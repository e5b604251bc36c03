#pragma once

// Reads a built module's VST3 factory the way a host's scanner does, and checks
// the identity every module of the family shares. Host tests only: needs the
// VST3 SDK's interface headers on the include path.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>

namespace orvane
{
/** JUCE's VST3 entry points: the factory, then the module's init and exit. */
#if JUCE_WINDOWS
inline constexpr const char* entryPoints[] = {"GetPluginFactory", "InitDll", "ExitDll"};
#else
inline constexpr const char* entryPoints[] = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
#endif

/** Opens a module's shared object, enters it and holds its factory until destroyed. */
class ModuleFactory
{
public:
    explicit ModuleFactory (const juce::File& bundle)
    {
        if (!library.open (TestHost::moduleBinary (bundle).getFullPathName()))
            return;

#if JUCE_WINDOWS
        using EntryFn = bool (*)();
        if (auto entry = (EntryFn) library.getFunction (entryPoints[1]))
            entered = entry();
#else
        using EntryFn = bool (*) (void*);
        if (auto entry = (EntryFn) library.getFunction (entryPoints[1]))
            entered = entry (library.getNativeHandle());
#endif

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
            if (auto exitFn = (ExitFn) library.getFunction (entryPoints[2]))
                exitFn();
    }

    ModuleFactory (const ModuleFactory&) = delete;
    ModuleFactory& operator= (const ModuleFactory&) = delete;

    juce::DynamicLibrary library;
    Steinberg::IPluginFactory* factory = nullptr;
    bool entered = false;
};

/** Word i of a class ID in reading order (COM order on Windows). */
inline juce::uint32 wordAt (const Steinberg::TUID cid, int index)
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

/** The factory of "ORVANE <className>.vst3": the family vendor, one component
    and one controller named after the class, an "Fx" of version "0.2.0", class
    IDs of two fixed words, "Orvn" and the module's own code, and the three
    entry points exported. Call with ASSERT_NO_FATAL_FAILURE to stop on a
    missing module. */
inline void expectFamilyFactory (const char* className, const char* pluginCode)
{
    SCOPED_TRACE (className);
    ModuleFactory m (TestHost::bundleFor (className));
    ASSERT_NE (m.factory, nullptr);
    EXPECT_TRUE (m.entered);

    for (auto* name : entryPoints)
        EXPECT_NE (m.library.getFunction (name), nullptr) << name;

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

        Steinberg::PClassInfo plain{};
        EXPECT_EQ (m.factory->getClassInfo (i, &plain), Steinberg::kResultOk);
        EXPECT_STREQ (plain.category, categories[i]);
        EXPECT_STREQ (plain.name, className);

        Steinberg::PClassInfo2 c{};
        if (factory2->getClassInfo2 (i, &c) != Steinberg::kResultOk)
        {
            ADD_FAILURE() << "no class info 2 for class " << i;
            continue;
        }
        EXPECT_STREQ (c.category, categories[i]);
        EXPECT_STREQ (c.name, className);
        EXPECT_STREQ (c.subCategories, "Fx");
        EXPECT_STREQ (c.vendor, "ORVANE");
        EXPECT_STREQ (c.version, "0.2.0");
        EXPECT_STREQ (c.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (c.classFlags, 0u);
        EXPECT_EQ (c.cardinality, Steinberg::PClassInfo::kManyInstances);

        EXPECT_EQ (wordAt (c.cid, 0), 0xABCDEF01u);
        EXPECT_EQ (wordAt (c.cid, 1), secondWords[i]);
        EXPECT_EQ (wordAt (c.cid, 2), fourCC ("Orvn"));
        EXPECT_EQ (wordAt (c.cid, 3), fourCC (pluginCode));
        EXPECT_EQ (std::memcmp (plain.cid, c.cid, sizeof (c.cid)), 0);
    }

    factory2->release();
}

/** JUCE's scanner finds exactly one stereo "Fx" effect of the family in the bundle. */
inline void expectScannedAsFamilyEffect (const char* className)
{
    SCOPED_TRACE (className);
    TestHost host;
    const auto found = host.describe (TestHost::bundleFor (className));
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, className);
    EXPECT_EQ (d.manufacturerName, "ORVANE");
    EXPECT_EQ (d.version, "0.2.0");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}
} // namespace orvane

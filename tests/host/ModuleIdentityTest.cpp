/*
 * Loads built plug-in modules and checks how they identify themselves to a host. One table of
 * class names and plug-in codes drives the factory check, and its first two rows also supply the
 * side-by-side comparison; the other tests look at the Nubrel bundle alone. No test changes shared
 * state, so their order does not matter.
 */
#include "FactoryCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using orvane::ModuleFactory;
using orvane::TestHost;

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
        orvane::expectFamilyFactory (module.className, module.pluginCode);
}

TEST (ModuleIdentity, ModulesSideBySideDifferOnlyInTheirLastFourBytes)
{
    ModuleFactory first (TestHost::bundleFor (builtModules[0].className));
    ModuleFactory second (TestHost::bundleFor (builtModules[1].className));
    ASSERT_NE (first.factory, nullptr);
    ASSERT_NE (second.factory, nullptr);

    // Both class ids of each factory are compared: 12 leading bytes in common, then four that tell
    // the modules apart. A clash in those four would give two modules the same id.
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
    // Windows uses the GUID layout: the first 32-bit word is little-endian, so ABCDEF01 is stored
    // as 01 EF CD AB, and the next is two swapped 16-bit halves, so 9182 FAEB becomes 82 91 EB FA.
    // The last eight bytes are the same on both branches.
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

    for (auto* name : orvane::entryPoints)
        EXPECT_NE (library.getFunction (name), nullptr) << name;

    // Internal functions must stay hidden; the second name is a C++ symbol in Itanium mangling.
    for (auto* name : {"createPluginFilter", "_ZN6orvane6nubrel7getSpecEv"})
        EXPECT_EQ (library.getFunction (name), nullptr) << name;
}

TEST (ModuleIdentity, JuceScannerSeesAnFxEffectWithoutMidi)
{
    orvane::expectScannedAsFamilyEffect ("Nubrel");
}

} // namespace

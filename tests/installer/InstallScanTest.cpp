// The built bundles and TAMSEL installed over an older install that a user's
// machine made awkward, then the VST3 folder scanned as a host scans it.

#include "HeldFile.h"
#include "TestEnvironment.h"

#include <InstallPaths.h>
#include <InstallPlan.h>
#include <ModuleCheck.h>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace orvane::installer::test
{
namespace
{
constexpr int numBundles = 12;

/** A download of the built artefacts and its install folders, under the test
    output folder (made afresh by each test: on Windows the scan keeps the
    installed modules loaded until the process ends). */
class InstallScanTest : public ::testing::Test
{
protected:
    juce::File root = juce::File (ORVANE_TEST_OUTPUT_DIR).getChildFile ("installer-scan").getChildFile (::testing::UnitTest::GetInstance()->current_test_info()->name());
    juce::File download = root.getChildFile ("download");
    juce::File vst3 = root.getChildFile ("common").getChildFile ("VST3");
    juce::File programs = root.getChildFile ("programs").getChildFile ("ORVANE");

    void SetUp() override
    {
        HeldFile::releaseAll (root); // marks a failed run left
        root.deleteRecursively();
        ASSERT_TRUE (orvane::test::makeFolder (download.getChildFile ("VST3")));
        const auto built = juce::File (ORVANE_VST3_DIR).findChildFiles (juce::File::findDirectories, false, "*.vst3");
        ASSERT_EQ (built.size(), numBundles);
        for (const auto& bundle : built)
            ASSERT_TRUE (bundle.copyDirectoryTo (download.getChildFile ("VST3").getChildFile (bundle.getFileName())));
        const juce::File tamsel (ORVANE_TAMSEL);
        ASSERT_TRUE (copyFileKeepingMode (tamsel, download.getChildFile (applicationFileName())));
    }

    // Twelve bundles three times over: gigabytes in an instrumented build.
    // What Windows still holds loaded stays until the next run's SetUp.
    void TearDown() override
    {
        HeldFile::releaseAll (root);
        root.deleteRecursively();
    }

    /** Every item of the download copied as the install mode copies it:
        the error text of each by file name. */
    std::map<juce::String, juce::String> install()
    {
        std::map<juce::String, juce::String> results;
        for (const auto& bundle : download.getChildFile ("VST3").findChildFiles (juce::File::findDirectories, false, "*.vst3"))
            results[bundle.getFileName()] = copyOne ({bundle, vst3});
        results[applicationFileName()] = copyOne ({download.getChildFile (applicationFileName()), programs});
        return results;
    }

    /** The items whose text is not empty. */
    static std::map<juce::String, juce::String> failures (const std::map<juce::String, juce::String>& results)
    {
        std::map<juce::String, juce::String> failed;
        for (const auto& [name, err] : results)
            if (err.isNotEmpty())
                failed[name] = err;
        return failed;
    }

    /** What a host's scan of the VST3 folder lists: the plug-in files it
        takes and the classes their factories describe. */
    std::pair<int, int> scan() const
    {
        juce::VST3PluginFormat format;
        const auto files = format.searchPathsForPlugins (juce::FileSearchPath (vst3.getFullPathName()), true, false);
        juce::OwnedArray<juce::PluginDescription> types;
        for (const auto& file : files)
            format.findAllTypesForFile (types, file);
        return {files.size(), types.size()};
    }

    /** Nothing of ours beside the installed items. */
    void expectOnlyTheItems() const
    {
        juce::StringArray expected, found;
        for (const auto& bundle : download.getChildFile ("VST3").findChildFiles (juce::File::findDirectories, false, "*.vst3"))
            expected.add (bundle.getFileName());
        for (const auto& f : vst3.findChildFiles (juce::File::findFilesAndDirectories, false))
            found.add (f.getFileName());
        expected.sort (true);
        found.sort (true);
        EXPECT_EQ (found, expected);
        EXPECT_EQ (programs.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_TRUE (programs.getChildFile (applicationFileName()).existsAsFile());
    }

    juce::File installed (const juce::String& name) const { return vst3.getChildFile ("ORVANE " + name + ".vst3"); }

    static juce::MemoryBlock contentOf (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return data;
    }
};
} // namespace

TEST_F (InstallScanTest, ReadOnlyInstalledCopiesAreReplaced)
{
    ASSERT_EQ (failures (install()), (std::map<juce::String, juce::String>()));
    for (const auto& entry : vst3.findChildFiles (juce::File::findDirectories, false))
        ASSERT_TRUE (entry.setReadOnly (true, true));
    ASSERT_TRUE (programs.getChildFile (applicationFileName()).setReadOnly (true));

    EXPECT_EQ (failures (install()), (std::map<juce::String, juce::String>()));
    expectOnlyTheItems();
    EXPECT_EQ (scan(), std::make_pair (numBundles, numBundles));
}

TEST_F (InstallScanTest, HeldOldCopyStaysTheOnlyOne)
{
    ASSERT_EQ (failures (install()), (std::map<juce::String, juce::String>()));
    const auto module = moduleOfBundle (installed ("Nubrel"));
    const auto app = programs.getChildFile (applicationFileName());
    const auto moduleBefore = contentOf (module), appBefore = contentOf (app);
    HeldFile heldModule (module, root), heldApp (app, root);
    if (!heldModule.isHeld() || !heldApp.isHeld())
        GTEST_SKIP() << "cannot hold a file here";

    const auto results = install();
    EXPECT_EQ (failures (results), (std::map<juce::String, juce::String>{
                                       {"ORVANE Nubrel.vst3", "Couldn't replace the old ORVANE Nubrel.vst3. Close your DAW and try again."},
                                       {applicationFileName(), "Couldn't replace the old " + applicationFileName() + ". Close your DAW and try again."},
                                   }));
    EXPECT_EQ (contentOf (module), moduleBefore);
    EXPECT_EQ (contentOf (app), appBefore);
    heldModule.release();
    heldApp.release();
    expectOnlyTheItems();
    EXPECT_EQ (scan(), std::make_pair (numBundles, numBundles));
}

TEST_F (InstallScanTest, CopiesAnInterruptedRunLeftAreCleanedUp)
{
    ASSERT_EQ (failures (install()), (std::map<juce::String, juce::String>()));
    // Nubrel put aside and never replaced; Krevin's new and old copies both
    // waiting beside it; TAMSEL's old copy beside the new one.
    const auto nubrel = installed ("Nubrel");
    ASSERT_TRUE (renameEntry (nubrel, nubrel.getSiblingFile (nubrel.getFileName() + ".orvane-old")));
    const auto krevin = installed ("Krevin");
    for (const auto* suffix : {".orvane-old", ".orvane-new"})
        ASSERT_TRUE (krevin.copyDirectoryTo (krevin.getSiblingFile (krevin.getFileName() + suffix)));
    const auto app = programs.getChildFile (applicationFileName());
    ASSERT_TRUE (app.copyFileTo (app.getSiblingFile (app.getFileName() + ".orvane-old")));

    EXPECT_EQ (failures (install()), (std::map<juce::String, juce::String>()));
    expectOnlyTheItems();
    EXPECT_EQ (scan(), std::make_pair (numBundles, numBundles));
}

TEST_F (InstallScanTest, ModuleCutAtHalfKeepsTheInstalledOne)
{
    ASSERT_EQ (failures (install()), (std::map<juce::String, juce::String>()));
    const auto module = moduleOfBundle (download.getChildFile ("VST3/ORVANE Nubrel.vst3"));
    const auto good = contentOf (module);
    ASSERT_EQ (binaryKindOf (module), BinaryKind::pluginModule);
    ASSERT_EQ (binaryKindOf (download.getChildFile (applicationFileName())), BinaryKind::program);
    module.deleteFile();
    module.appendData (good.getData(), good.getSize() / 2);

    EXPECT_EQ (failures (install()), (std::map<juce::String, juce::String>{
                                         {"ORVANE Nubrel.vst3", "Couldn't copy ORVANE Nubrel.vst3: the download is damaged. Download it again."},
                                     }));
    EXPECT_EQ (contentOf (moduleOfBundle (installed ("Nubrel"))), good);
    expectOnlyTheItems();
    EXPECT_EQ (scan(), std::make_pair (numBundles, numBundles));
}
} // namespace orvane::installer::test

#include "InstallerFixture.h"

#include <InstallPaths.h>
#include <InstallPlan.h>

#include <cstdlib>

namespace orvane::installer::test
{
namespace
{
juce::StringArray sourceNames (const PlanGroup& group)
{
    juce::StringArray names;
    for (const auto& item : group.items)
        names.add (item.source.getFileName());
    return names;
}
} // namespace

TEST (ProductSlug, FileNamesMapToSlugs)
{
    const struct
    {
        const char* path;
        const char* slug;
    } cases[] = {
        {"/d/VST3/ORVANE Nubrel.vst3", "nubrel"},
        {"/d/TAMSEL.exe", "tamsel"},
        {"/d/TAMSEL", "tamsel"},
        {"/d/VST3/orvane wendro.vst3", "wendro"},
        {"/d/VST3/ORVANE Nubrel Beta.vst3", "nubrel-beta"},
        {"/d/VST3/  ORVANE Krevin .vst3", "krevin"},
        {"/d/VST3/Orvane  Krevin.vst3", "-krevin"},
        {"/d/VST3/Krevin.v1.vst3", "krevin.v1"},
        {"/d/VST3/ORVANE.vst3", "orvane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (productSlugOf (juce::File (c.path)), juce::String (c.slug)) << c.path;
}

TEST (ProductTable, FixedOrderAndColours)
{
    const auto& table = productTable();
    const char* slugs[] = {"nubrel", "krevin", "lunvik", "doskel", "jaskow", "hobrin", "marnet", "yarrel", "vorrin", "pirrow", "wendro", "tamsel"};
    for (int i = 0; i < numProducts; ++i)
        EXPECT_STREQ (table[(size_t) i].slug, slugs[i]);
    EXPECT_EQ (table[0].colour, 0xFFFF1F8Fu);
    EXPECT_EQ (table[11].colour, 0xFF9FE03Au);
    EXPECT_STREQ (table[10].displayName, "Wendro");
}

using InstallPlanTest = InstallFixture;

TEST_F (InstallPlanTest, WholeDownloadGivesTwelveGroupsInTableOrder)
{
    // created in reverse so listing order cannot give the table order
    for (int i = numProducts - 1; i >= 0; --i)
        addBundle ("ORVANE " + juce::String (productTable()[(size_t) i].displayName) + ".vst3");
    addApplication();

    const auto plan = findPlugins (download);
    ASSERT_EQ (plan.size(), 12u);
    for (int i = 0; i < numProducts; ++i)
    {
        EXPECT_EQ (plan[(size_t) i].productIndex, i);
        EXPECT_EQ (plan[(size_t) i].items.size(), i == 11 ? 2u : 1u);
        EXPECT_EQ (plan[(size_t) i].items[0].destination, vst3Destination());
    }
    EXPECT_EQ (sourceNames (plan[11]), juce::StringArray ("ORVANE Tamsel.vst3", applicationFileName()));
    EXPECT_EQ (plan[11].items[1].destination, appDestination());
}

TEST_F (InstallPlanTest, ForeignAndMisshapenEntriesAreIgnored)
{
    addBundle ("ORVANE Nubrel Beta.vst3"); // no such product
    addBundle ("Something Else.vst3");     // foreign bundle
    addBundle ("ORVANE Krevin.vst3.bak");  // not a bundle name
    download.getChildFile ("VST3/ORVANE Lunvik.vst3").replaceWithText ("a file, not a bundle");
    download.getChildFile (applicationFileName()).createDirectory(); // a folder, not the application
    const auto outside = root.getChildFile ("elsewhere/ORVANE Doskel.vst3");
    outside.createDirectory();
    download.getChildFile ("VST3").createDirectory();
    outside.createSymbolicLink (download.getChildFile ("VST3/ORVANE Doskel.vst3"), true);

    EXPECT_TRUE (findPlugins (download).empty());
}

TEST_F (InstallPlanTest, EmptyOrMissingDownloadGivesEmptyPlan)
{
    EXPECT_TRUE (findPlugins (download).empty());
    download.getChildFile ("VST3").createDirectory();
    EXPECT_TRUE (findPlugins (download).empty());
    EXPECT_TRUE (findPlugins (root.getChildFile ("missing")).empty());
}

TEST_F (InstallPlanTest, NamesDifferingInCaseShareOneGroupInListingOrder)
{
    addBundle ("ORVANE Nubrel.vst3");
    addBundle ("orvane nubrel.vst3");
    addBundle (".ORVANE Hobrin.vst3"); // hidden: slug ".orvane hobrin" matches nothing
    addBundle ("ORVANE Hobrin.vst3");

    const auto plan = findPlugins (download);
    ASSERT_EQ (plan.size(), 2u);
    EXPECT_EQ (plan[0].productIndex, 0);
    EXPECT_EQ (plan[1].productIndex, 5);

    juce::StringArray listed;
    for (const auto& f : download.getChildFile ("VST3").findChildFiles (juce::File::findDirectories, false, "*.vst3", juce::File::FollowSymlinks::no))
        if (f.getFileName().containsIgnoreCase ("nubrel"))
            listed.add (f.getFileName());
    EXPECT_EQ (sourceNames (plan[0]), listed);
}

TEST (InstallPaths, EnvironmentFirstThenUserFolders)
{
#if JUCE_WINDOWS
    const juce::String commonFolder ("D:\\Common"), programsFolder ("D:\\Programs");
#else
    const juce::String commonFolder ("/opt/common"), programsFolder ("/opt/programs");
#endif
    {
        ScopedEnv common ("CommonProgramFiles", commonFolder.toRawUTF8());
        ScopedEnv programs ("ProgramFiles", programsFolder.toRawUTF8());
        EXPECT_EQ (vst3InstallFolder(), juce::File (commonFolder).getChildFile ("VST3"));
        EXPECT_EQ (applicationInstallFolder(), juce::File (programsFolder).getChildFile ("ORVANE"));
    }
#if JUCE_WINDOWS
    for (const char* value : {(const char*) nullptr, "relative\\folder"})
    {
        ScopedEnv common ("CommonProgramFiles", value);
        ScopedEnv programs ("ProgramFiles", value);
        EXPECT_EQ (vst3InstallFolder().getFullPathName(), "C:\\Program Files\\Common Files\\VST3");
        EXPECT_EQ (applicationInstallFolder().getFullPathName(), "C:\\Program Files\\ORVANE");
    }
    EXPECT_EQ (applicationFileName(), "TAMSEL.exe");
#else
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    for (const char* value : {(const char*) nullptr, "", "relative/folder"})
    {
        ScopedEnv common ("CommonProgramFiles", value);
        ScopedEnv programs ("ProgramFiles", value);
        EXPECT_EQ (vst3InstallFolder(), home.getChildFile (".vst3"));
        EXPECT_EQ (applicationInstallFolder(), home.getChildFile (".local/share/ORVANE"));
    }
    EXPECT_EQ (applicationFileName(), "TAMSEL");
#endif
}

using CopyOneTest = InstallFixture;

TEST_F (CopyOneTest, CopiesBundleTreeAndApplication)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new binary");
    const auto app = addApplication();

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_EQ (copyOne ({app, appDestination()}), juce::String());

    const auto installed = vst3Destination().getChildFile ("ORVANE Nubrel.vst3");
    EXPECT_EQ (installed.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "new binary");
    EXPECT_TRUE (installed.getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
    const auto installedApp = appDestination().getChildFile (app.getFileName());
    EXPECT_EQ (installedApp.loadFileAsString(), "application");
#if !JUCE_WINDOWS
    EXPECT_TRUE (isExecutable (installedApp));
#endif
}

#if !JUCE_WINDOWS
TEST_F (CopyOneTest, PermissionBitsAreKeptButNotSetUserId)
{
    const auto app = addApplication();
    ASSERT_EQ (::chmod (app.getFullPathName().toRawUTF8(), 04750), 0);
    EXPECT_EQ (copyOne ({app, appDestination()}), juce::String());

    struct stat info;
    ASSERT_EQ (::stat (appDestination().getChildFile (app.getFileName()).getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0750u);
}
#endif

TEST_F (CopyOneTest, ItemThatIsItsOwnTargetIsLeftInPlace)
{
    if (!canMakeSymbolicLinks())
        GTEST_SKIP() << "this process cannot make symbolic links";
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "only copy");
    const auto app = addApplication();
    const auto linkedDownload = root.getChildFile ("download-link");
    ASSERT_TRUE (download.createSymbolicLink (linkedDownload, true));
    const auto linkedBundle = vst3Destination().getChildFile (bundle.getFileName());
    vst3Destination().createDirectory();
    ASSERT_TRUE (bundle.createSymbolicLink (linkedBundle, true));

    struct Case
    {
        const char* what;
        PlanItem item;
    };
    const Case cases[] = {
        {"started from the install folders themselves", {bundle, bundle.getParentDirectory()}},
        {"", {app, download}},
        {"install folder a link to the download", {bundle, linkedDownload.getChildFile ("VST3")}},
        {"", {app, linkedDownload}},
        {"install folder reached through a link and a dot-dot", {app, linkedDownload.getChildFile ("VST3/..")}},
        {"the installed entry a link to the download's", {bundle, vst3Destination()}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (copyOne (c.item), juce::String());
        EXPECT_EQ (bundle.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "only copy");
        EXPECT_TRUE (bundle.getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
        EXPECT_EQ (app.loadFileAsString(), "application");
    }
    EXPECT_EQ (download.getChildFile ("VST3").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (download.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (CopyOneTest, OlderCopyIsReplacedCompletelyWithoutFollowingLinks)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new");
    const auto old = vst3Destination().getChildFile ("ORVANE Nubrel.vst3");
    old.getChildFile ("Contents/stale.so").create();
    const auto keep = root.getChildFile ("precious/data.txt");
    keep.create();
    keep.getParentDirectory().createSymbolicLink (old.getChildFile ("Contents/link"), true);

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_FALSE (old.getChildFile ("Contents/stale.so").exists());
    EXPECT_FALSE (old.getChildFile ("Contents/link").isSymbolicLink());
    EXPECT_TRUE (keep.existsAsFile()) << "deletion followed a link out of the destination";
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "new");
}

TEST_F (CopyOneTest, LinksInsideADownloadedBundleAreNotFollowed)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3");
    const auto secret = root.getChildFile ("secret");
    secret.getChildFile ("key.txt").replaceWithText ("private");
    secret.createSymbolicLink (bundle.getChildFile ("Contents/sneaky"), true);

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_FALSE (vst3Destination().getChildFile ("ORVANE Nubrel.vst3/Contents/sneaky/key.txt").exists());
}

TEST_F (CopyOneTest, ErrorTexts)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3");

    // a destination below a plain file cannot be created, whoever runs it
    const auto blocker = root.getChildFile ("blocker");
    blocker.replaceWithText ("x");
    const auto unreachable = blocker.getChildFile ("VST3");
    EXPECT_EQ (copyOne ({bundle, unreachable}), "Couldn't create " + unreachable.getFullPathName());

    // the source vanished between the scan and the copy
    const auto missing = download.getChildFile ("VST3/ORVANE Krevin.vst3");
    EXPECT_EQ (copyOne ({missing, vst3Destination()}), "Couldn't copy ORVANE Krevin.vst3. Run the installer as administrator.");
}

/** Root may change anything; an immutable entry stands in for one a host
    holds. Everything under the tree is made mutable again at the end,
    wherever the entries were moved to. */
class ImmutableEntries
{
public:
    explicit ImmutableEntries (const juce::File& treeToClear)
        : tree (treeToClear)
    {
    }

    ~ImmutableEntries() { std::system (("chattr -R -i " + tree.getFullPathName().quoted() + " 2>/dev/null").toRawUTF8()); }

    /** False where the file system has no such flag. */
    bool add (const juce::File& f) { return std::system (("chattr +i " + f.getFullPathName().quoted() + " 2>/dev/null").toRawUTF8()) == 0; }

private:
    juce::File tree;
};

/** Every entry directly in folder other than the named one. */
juce::StringArray othersIn (const juce::File& folder, const juce::String& name)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (f.getFileName() != name)
            names.add (f.getFileName());
    return names;
}

TEST_F (CopyOneTest, OldCopyThatCannotBeMovedAsideStaysWhole)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new");
    const auto old = vst3Destination().getChildFile ("ORVANE Nubrel.vst3");
    old.getChildFile ("Contents/x86_64-linux/plugin.so").create();
    old.getChildFile ("Contents/x86_64-linux/plugin.so").replaceWithText ("old");
    old.getChildFile ("Contents/Resources/moduleinfo.json").create();

    ImmutableEntries held (root);
    if (!held.add (old))
        GTEST_SKIP() << "cannot lock a folder here";

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), "Couldn't replace the old ORVANE Nubrel.vst3. Close your DAW and try again.");
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "old");
    EXPECT_TRUE (old.getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
    EXPECT_EQ (othersIn (vst3Destination(), old.getFileName()), juce::StringArray()) << "the new copy was left behind";
}

TEST_F (CopyOneTest, OldCopyHeldInPartStillMakesWayForTheWholeNewOne)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new");
    const auto old = vst3Destination().getChildFile ("ORVANE Nubrel.vst3");
    const auto loaded = old.getChildFile ("Contents/x86_64-linux/plugin.so");
    loaded.create();
    loaded.replaceWithText ("old");
    old.getChildFile ("Contents/stale.txt").create();

    ImmutableEntries held (root);
    if (!held.add (loaded))
        GTEST_SKIP() << "cannot lock a file here";

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "new");
    EXPECT_TRUE (old.getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
    EXPECT_FALSE (old.getChildFile ("Contents/stale.txt").exists());
    // The held file waits under another name, where no host looks for a bundle.
    const auto left = othersIn (vst3Destination(), old.getFileName());
    ASSERT_EQ (left.size(), 1);
    EXPECT_FALSE (left[0].endsWith (".vst3")) << left[0];
}

TEST_F (CopyOneTest, FailedCopyLeavesTheOldCopyWhole)
{
    const auto app = addApplication();
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new");
    const auto old = vst3Destination().getChildFile ("ORVANE Nubrel.vst3");
    old.getChildFile ("Contents/x86_64-linux/plugin.so").create();
    old.getChildFile ("Contents/x86_64-linux/plugin.so").replaceWithText ("old");
    const auto oldApp = appDestination().getChildFile (app.getFileName());
    appDestination().createDirectory();
    oldApp.replaceWithText ("old application");

    // The download vanished between the scan and the copy.
    ASSERT_TRUE (download.getChildFile ("VST3").deleteRecursively());
    ASSERT_TRUE (app.deleteFile());
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), "Couldn't copy ORVANE Nubrel.vst3. Run the installer as administrator.");
    EXPECT_EQ (copyOne ({app, appDestination()}), "Couldn't copy " + app.getFileName() + ". Run the installer as administrator.");
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "old");
    EXPECT_EQ (oldApp.loadFileAsString(), "old application");

    // No room beside the old copy for the new one.
    addBundle ("ORVANE Nubrel.vst3", "new");
    ImmutableEntries held (root);
    if (!held.add (vst3Destination()))
        GTEST_SKIP() << "cannot lock a folder here";
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), "Couldn't copy ORVANE Nubrel.vst3. Run the installer as administrator.");
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "old");
}
} // namespace orvane::installer::test

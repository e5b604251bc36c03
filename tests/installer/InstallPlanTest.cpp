/*
 * Tests the installer's steps from file name to installed copy: names become slugs, slugs find a
 * product in a fixed table, findPlugins() groups a download by that table, and copyOne() puts one
 * item in its destination. copyOne() answers with an error text, empty on success, so the tests
 * compare whole messages and then look at the disk. Most of the copy tests place an older copy
 * first and check that it is either fully replaced or fully kept, with no working copies beside
 * it. File objects here are only paths: calling addBundle() again changes what an earlier one
 * refers to.
 */
#include "HeldFile.h"
#include "InstallerFixture.h"

#include <InstallPaths.h>
#include <InstallPlan.h>

#include <cstdlib>

namespace orvane::installer::test
{
namespace
{
// Keeps the order of the items, so a comparison with the result pins the order of copying as well
// as the names.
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
    // The last extension goes, then a leading "orvane " in any case, and inner spaces become
    // hyphens. Only one space belongs to the prefix: "Orvane  Krevin" leaves " Krevin" and so
    // "-krevin", which matches no product. Without a space after it "ORVANE" is no prefix and
    // stays.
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
    // The position in this list is the productIndex of the plan tests below, which count on nubrel
    // at 0, hobrin at 5 and tamsel at 11.
    const char* slugs[] = {"nubrel", "krevin", "lunvik", "doskel", "jaskow", "hobrin", "marnet", "yarrel", "vorrin", "pirrow", "wendro", "tamsel"};
    for (int i = 0; i < numProducts; ++i)
        EXPECT_STREQ (table[(size_t) i].slug, slugs[i]);
    EXPECT_EQ (table[0].colour, 0xFFFF1F8Fu);
    EXPECT_EQ (table[11].colour, 0xFF9FE03Au);
    EXPECT_STREQ (table[10].displayName, "Wendro");
}

TEST (ModuleCheck, HeadersTellModulesProgramsAndDamage)
{
    using Kind = BinaryImage::Kind;
    const auto elfModule = BinaryImage::elf (Kind::library), peModule = BinaryImage::pe (Kind::library);
    // Takes the block by value, so the shared module stays intact for the other cases.
    const auto patched = [] (juce::MemoryBlock b, size_t offset, uint8_t value)
    {
        b[offset] = (char) value;
        return b;
    };
    const auto cut = [] (const juce::MemoryBlock& b, size_t size)
    { return juce::MemoryBlock (b.getData(), size); };
    // Both readers see the same bytes, and a valid image of one format must be unknown to the
    // other. The export name alone separates a plug-in module from a plain library. Half of the
    // ELF module is 408 of 816 bytes, which still hold its symbols and dynamic table, so only a
    // check against the file's real size can find the cut. The patched PE name pointer changes
    // from 0x1040 to 0xff40, past the end of the image: the file remains a library, but no factory
    // name can be read.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        BinaryKind elf, pe;
    } cases[] = {
        {"ELF module", elfModule, BinaryKind::pluginModule, BinaryKind::unknown},
        {"ELF library", BinaryImage::elf (Kind::library, "ModuleEntry"), BinaryKind::library, BinaryKind::unknown},
        {"ELF program", BinaryImage::elf (Kind::program), BinaryKind::program, BinaryKind::unknown},
        {"ELF for another machine", patched (elfModule, 18, 183), BinaryKind::unknown, BinaryKind::unknown},
        {"ELF cut at half", cut (elfModule, elfModule.getSize() / 2), BinaryKind::unknown, BinaryKind::unknown},
        {"ELF one byte short", cut (elfModule, elfModule.getSize() - 1), BinaryKind::unknown, BinaryKind::unknown},
        {"PE DLL", peModule, BinaryKind::unknown, BinaryKind::pluginModule},
        {"PE DLL without the factory", BinaryImage::pe (Kind::library, "InitDll"), BinaryKind::unknown, BinaryKind::library},
        {"PE program", BinaryImage::pe (Kind::program), BinaryKind::unknown, BinaryKind::program},
        {"PE for 32-bit x86", patched (peModule, 0x44, 0x4c), BinaryKind::unknown, BinaryKind::unknown},
        {"PE cut at half", cut (peModule, peModule.getSize() / 2), BinaryKind::unknown, BinaryKind::unknown},
        {"PE one byte short", cut (peModule, peModule.getSize() - 1), BinaryKind::unknown, BinaryKind::unknown},
        {"PE export name pointing nowhere", patched (peModule, 0x200 + 45, 0xff), BinaryKind::unknown, BinaryKind::library},
        {"text", juce::MemoryBlock ("MZ but nothing more", 19), BinaryKind::unknown, BinaryKind::unknown},
        {"nothing", {}, BinaryKind::unknown, BinaryKind::unknown},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (elfKindOf (c.bytes.getData(), c.bytes.getSize()), c.elf) << c.what;
        EXPECT_EQ (peKindOf (c.bytes.getData(), c.bytes.getSize()), c.pe) << c.what;
    }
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
        // Tamsel, the last product, is the one that comes both as a bundle and as an application,
        // so its group has two items.
        EXPECT_EQ (plan[(size_t) i].items.size(), i == 11 ? 2u : 1u);
        EXPECT_EQ (plan[(size_t) i].items[0].destination, vst3Destination());
    }
    // The bundle comes before the application, and each item carries its own destination.
    EXPECT_EQ (sourceNames (plan[11]), juce::StringArray ("ORVANE Tamsel.vst3", applicationFileName()));
    EXPECT_EQ (plan[11].items[1].destination, appDestination());
}

TEST_F (InstallPlanTest, ForeignAndMisshapenEntriesAreIgnored)
{
    // Each entry fails a different condition: the name must give a known slug, end in .vst3 and
    // belong to a real folder, while the application must be a file. One that slipped through
    // would make the plan non-empty.
    addBundle ("ORVANE Nubrel Beta.vst3"); // no such product
    addBundle ("Something Else.vst3");     // foreign bundle
    addBundle ("ORVANE Krevin.vst3.bak");  // not a bundle name
    download.getChildFile ("VST3/ORVANE Lunvik.vst3").replaceWithText ("a file, not a bundle");
    download.getChildFile (applicationFileName()).createDirectory(); // a folder, not the application
    // The link's name and target would both pass as a bundle, so it is ignored for being a link.
    const auto outside = root.getChildFile ("elsewhere/ORVANE Doskel.vst3");
    outside.createDirectory();
    download.getChildFile ("VST3").createDirectory();
    outside.createSymbolicLink (download.getChildFile ("VST3/ORVANE Doskel.vst3"), true);

    EXPECT_TRUE (findPlugins (download).empty());
}

TEST_F (InstallPlanTest, EmptyOrMissingDownloadGivesEmptyPlan)
{
    // Asked before and after the VST3 folder is made and then for a path that does not exist: none
    // of these is an error, just an empty plan.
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

    // The expected order is read from the folder itself, since listing order is up to the file
    // system. Where names ignore case both bundles are one folder, and the list then holds one
    // name.
    juce::StringArray listed;
    for (const auto& f : download.getChildFile ("VST3").findChildFiles (juce::File::findDirectories, false, "*.vst3", juce::File::FollowSymlinks::no))
        if (f.getFileName().containsIgnoreCase ("nubrel"))
            listed.add (f.getFileName());
    EXPECT_EQ (sourceNames (plan[0]), listed);
}

TEST (InstallPaths, EnvironmentFirstThenUserFolders)
{
#if JUCE_WINDOWS
    // The values have to be absolute for the platform the test runs on, because relative ones are
    // ignored, as the loops below check.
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
    // The cast gives both list elements the type const char*; a bare nullptr beside a string
    // literal would leave the list's type undeducible.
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
    // No value, an empty one and a relative path all lead to the folders under the user's home.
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
    // The text handed to addBundle() ends up in plugin.so, which is how the tests tell an old copy
    // from a new one.
    EXPECT_EQ (installed.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "new binary");
    EXPECT_TRUE (installed.getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
    const auto installedApp = appDestination().getChildFile (app.getFileName());
    EXPECT_TRUE (holds (installedApp, applicationImage()));
#if !JUCE_WINDOWS
    EXPECT_TRUE (isExecutable (installedApp));
#endif
}

#if !JUCE_WINDOWS
TEST_F (CopyOneTest, PermissionBitsAreKeptButNotSetUserId)
{
    const auto app = addApplication();
    // 04750 is the set-user-ID bit on top of 0750. The copy must come out as 0750: group and other
    // bits as they were, the special bit gone.
    ASSERT_EQ (::chmod (app.getFullPathName().toRawUTF8(), 04750), 0);
    EXPECT_EQ (copyOne ({app, appDestination()}), juce::String());

    struct stat info;
    // The mask 07777 drops the file type from st_mode but keeps the set-ID and sticky bits, so one
    // of those left on the copy would fail the comparison.
    ASSERT_EQ (::stat (appDestination().getChildFile (app.getFileName()).getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0750u);
}
#endif

// Replacing an item with itself would remove the only copy there is, so copyOne() has to notice
// this and report success without touching anything.
TEST_F (CopyOneTest, ItemThatIsItsOwnTargetIsLeftInPlace)
{
    if (!canMakeSymbolicLinks())
        GTEST_SKIP() << "this process cannot make symbolic links";
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "only copy");
    const auto app = addApplication();
    const auto linkedDownload = root.getChildFile ("download-link");
    ASSERT_TRUE (download.createSymbolicLink (linkedDownload, true));
    // The destination's entry is itself a link back to the downloaded bundle; its folder must
    // exist before the link can be made.
    const auto linkedBundle = vst3Destination().getChildFile (bundle.getFileName());
    vst3Destination().createDirectory();
    ASSERT_TRUE (bundle.createSymbolicLink (linkedBundle, true));

    struct Case
    {
        const char* what;
        PlanItem item;
    };
    // In the first two cases source and target paths are equal as text. In the others they differ
    // and meet only once links are resolved, so comparing path strings would not do.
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
        EXPECT_TRUE (holds (app, applicationImage()));
    }
    // The counts show that no working copy stayed behind: VST3 holds the one bundle, and the
    // download holds VST3 and the application.
    EXPECT_EQ (download.getChildFile ("VST3").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (download.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (CopyOneTest, OlderCopyIsReplacedCompletelyWithoutFollowingLinks)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new");
    const auto old = vst3Destination().getChildFile ("ORVANE Nubrel.vst3");
    // A file the new bundle does not have. Copying over the old folder would leave it there, so
    // its absence later proves a real replacement.
    old.getChildFile ("Contents/stale.so").create();
    const auto keep = root.getChildFile ("precious/data.txt");
    keep.create();
    // The link leads out of the destination to a folder that must survive the removal of the old
    // copy.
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
    // The link is left out and the copy still succeeds. The check below goes through the link's
    // name, so it would fail both if the folder's content had been copied and if the link itself
    // had been.
    secret.createSymbolicLink (bundle.getChildFile ("Contents/sneaky"), true);

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_FALSE (vst3Destination().getChildFile ("ORVANE Nubrel.vst3/Contents/sneaky/key.txt").exists());
}

TEST_F (CopyOneTest, ErrorTexts)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3");

    // a destination below a plain file cannot be created, whoever runs it
    const auto blocker = root.getChildFile ("blocker");
    // A plain file where a folder is needed stops even root, so this case needs no change of
    // permissions.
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

    // Runs when the test body ends, before the fixture is torn down, and also when the test leaves
    // early. It clears the whole tree, so a failed add() needs no bookkeeping.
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
    // Looks only at the folder's own entries. Hidden ones are listed too, so a leftover with a
    // leading dot would show.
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
    // Only the bundle folder gets the flag, not what lies deeper. It cannot be renamed, yet files
    // in its subfolders could still be deleted, so a copy that emptied the old bundle first would
    // be caught by the checks below.
    if (!held.add (old))
        GTEST_SKIP() << "cannot lock a folder here";

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), "Couldn't replace the old ORVANE Nubrel.vst3. Close your DAW and try again.");
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "old");
    EXPECT_TRUE (old.getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
    EXPECT_EQ (othersIn (vst3Destination(), old.getFileName()), juce::StringArray()) << "the new copy was left behind";
}

TEST_F (CopyOneTest, OldCopyHeldInPartGoesBackWhole)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new");
    const auto app = addApplication();
    const auto old = vst3Destination().getChildFile ("ORVANE Nubrel.vst3");
    // Installs the old version through copyOne() itself, from the same download path that is
    // rewritten with the new version a few lines down.
    ASSERT_EQ (copyOne ({addBundle ("ORVANE Nubrel.vst3", "old"), vst3Destination()}), juce::String());
    const auto oldApp = appDestination().getChildFile (app.getFileName());
    appDestination().createDirectory();
    // The old application needs other bytes than the new one, or the checks could not tell whether
    // it was replaced.
    const auto oldAppImage = applicationImage ("old application");
    oldApp.replaceWithData (oldAppImage.getData(), oldAppImage.getSize());
    addBundle ("ORVANE Nubrel.vst3", "new");

    // Here just the module inside the bundle is held. On Linux its folder can then still be moved
    // while the file cannot be deleted, so a replacement may get halfway and has to be undone.
    HeldFile module (moduleOfBundle (old), root), program (oldApp, root);
    if (!module.isHeld() || !program.isHeld())
        GTEST_SKIP() << "cannot hold a file here";

    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), "Couldn't replace the old ORVANE Nubrel.vst3. Close your DAW and try again.");
    EXPECT_EQ (copyOne ({app, appDestination()}), "Couldn't replace the old " + app.getFileName() + ". Close your DAW and try again.");
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "old");
    EXPECT_TRUE (holds (moduleOfBundle (old), BinaryImage::module()));
    EXPECT_TRUE (old.getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
    EXPECT_TRUE (holds (oldApp, oldAppImage));
    // No second copy for hosts to find, and nothing else of ours.
    EXPECT_EQ (othersIn (vst3Destination(), old.getFileName()), juce::StringArray());
    EXPECT_EQ (othersIn (appDestination(), oldApp.getFileName()), juce::StringArray());

    // On Linux the first release clears the flag under the whole root, the application's included;
    // on Windows each one closes its own handle. The same two calls must then succeed, so the
    // failed attempt may leave nothing that blocks a retry.
    module.release();
    program.release();
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_EQ (copyOne ({app, appDestination()}), juce::String());
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "new");
    EXPECT_TRUE (holds (oldApp, applicationImage()));
}

TEST_F (CopyOneTest, ReadOnlyOldCopyIsReplacedWithoutLeftovers)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "old");
    const auto app = addApplication();
    ASSERT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    ASSERT_EQ (copyOne ({app, appDestination()}), juce::String());
    const auto old = vst3Destination().getChildFile (bundle.getFileName());
    const auto oldApp = appDestination().getChildFile (app.getFileName());
    // The bundle is made read-only recursively. On Linux the entries of a read-only folder cannot
    // be removed by an ordinary user, so write access has to be restored before the old copy can
    // go.
    ASSERT_TRUE (old.setReadOnly (true, true));
    ASSERT_TRUE (oldApp.setReadOnly (true));

    addBundle ("ORVANE Nubrel.vst3", "new");
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_EQ (copyOne ({app, appDestination()}), juce::String());
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "new");
    EXPECT_EQ (othersIn (vst3Destination(), old.getFileName()), juce::StringArray());
    EXPECT_EQ (othersIn (appDestination(), oldApp.getFileName()), juce::StringArray());
}

TEST_F (CopyOneTest, CopiesAnInterruptedRunLeftAreCleanedUp)
{
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "new");
    const auto target = vst3Destination().getChildFile (bundle.getFileName());
    // Plants a partial bundle beside the target, for instance "ORVANE Nubrel.vst3.orvane-old",
    // with the given text in its plugin.so.
    const auto leave = [&] (const juce::String& suffix, const juce::String& content)
    {
        const auto f = target.getSiblingFile (target.getFileName() + suffix).getChildFile ("Contents/x86_64-linux/plugin.so");
        f.create();
        f.replaceWithText (content);
    };

    // The old copy put aside and the new one never moved in: the old one
    // goes back, and stays when the download turns out damaged.
    leave (".orvane-old", "old");
    leave (".orvane-new", "half");
    // Makes the copy fail, so the text "old" found afterwards can only come from the put-aside
    // copy having been moved back.
    moduleOfBundle (bundle).replaceWithText ("garbage");
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), "Couldn't copy ORVANE Nubrel.vst3: the download is damaged. Download it again.");
    EXPECT_EQ (target.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "old");
    EXPECT_EQ (othersIn (vst3Destination(), target.getFileName()), juce::StringArray());

    // Beside a copy in place, every waiting one goes, numbered ones included.
    for (const auto* suffix : {".orvane-old", ".orvane-old-2", ".orvane-new", ".orvane-new-3"})
        leave (suffix, "stale");
    // Begins like a working copy's suffix but is neither ".orvane-old" nor that with a number, so
    // the clean-up must leave it alone. Matching by prefix would delete it.
    const auto foreign = target.getSiblingFile (target.getFileName() + ".orvane-older");
    foreign.createDirectory();
    addBundle ("ORVANE Nubrel.vst3", "new");
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    EXPECT_EQ (target.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "new");
    EXPECT_EQ (othersIn (vst3Destination(), target.getFileName()), juce::StringArray (foreign.getFileName()));
}

TEST_F (CopyOneTest, DamagedDownloadKeepsTheInstalledCopy)
{
    const auto good = BinaryImage::module();
    const auto goodApp = applicationImage();
    // The flags say in which role the bytes are wrong: a program is damage as a bundle's module
    // but fine as the application, and a module the other way round. The last two export names are
    // one letter too long and one too short, so a prefix match on the factory's name would wrongly
    // accept one of them. Both count as damaged on either platform, on one for the name and on the
    // other for the format.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool damagesTheModule, damagesTheProgram;
    } cases[] = {
        {"garbage", juce::MemoryBlock ("not a module at all, just some text", 36), true, true},
        {"zero length", {}, true, true},
        {"cut at half", juce::MemoryBlock (good.getData(), good.getSize() / 2), true, true},
        {"the other platform's module", BinaryImage::otherPlatformModule(), true, true},
        {"the other platform's program", BinaryImage::otherPlatformProgram(), true, true},
        {"a program as the module", BinaryImage::program(), true, false},
        {"a module as the program", good, false, true},
        {"a library without the factory", BinaryImage::elf (BinaryImage::Kind::library, "GetPluginFactoryX"), true, true},
        {"", BinaryImage::pe (BinaryImage::Kind::library, "GetPluginFactor"), true, true},
    };
    const auto bundle = addBundle ("ORVANE Nubrel.vst3", "installed");
    const auto app = addApplication();
    ASSERT_EQ (copyOne ({bundle, vst3Destination()}), juce::String());
    ASSERT_EQ (copyOne ({app, appDestination()}), juce::String());
    const auto installed = vst3Destination().getChildFile (bundle.getFileName());
    const auto installedApp = appDestination().getChildFile (app.getFileName());

    const auto damaged = [] (const juce::File& f)
    { return "Couldn't copy " + f.getFileName() + ": the download is damaged. Download it again."; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.damagesTheModule)
        {
            // Rebuilds the bundle before its module is spoiled, so the module is the only thing
            // wrong with it.
            addBundle ("ORVANE Nubrel.vst3", "new");
            ASSERT_TRUE (write (moduleOfBundle (bundle), c.bytes));
            EXPECT_EQ (copyOne ({bundle, vst3Destination()}), damaged (bundle));
            EXPECT_TRUE (holds (moduleOfBundle (installed), good));
            // Reading "installed" and not "new" shows that no other part of the damaged bundle was
            // moved in either.
            EXPECT_EQ (installed.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "installed");
        }
        if (c.damagesTheProgram)
        {
            ASSERT_TRUE (write (app, c.bytes));
            EXPECT_EQ (copyOne ({app, appDestination()}), damaged (app));
            EXPECT_TRUE (holds (installedApp, goodApp));
        }
        // Checked in each round, so the case that left a working copy behind is named by the
        // trace.
        EXPECT_EQ (othersIn (vst3Destination(), installed.getFileName()), juce::StringArray());
        EXPECT_EQ (othersIn (appDestination(), installedApp.getFileName()), juce::StringArray());
    }

    // A bundle without its module is damaged too, and so is one whose module
    // is a link (links are not copied).
    addBundle ("ORVANE Nubrel.vst3", "new");
    const auto module = moduleOfBundle (bundle);
    // Moved out of the bundle but kept, so that the link made next has a valid module as its
    // target and is refused only for being a link.
    ASSERT_TRUE (module.moveFileTo (root.getChildFile ("module elsewhere")));
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), damaged (bundle));
    if (canMakeSymbolicLinks())
    {
        ASSERT_TRUE (root.getChildFile ("module elsewhere").createSymbolicLink (module, true));
        EXPECT_EQ (copyOne ({bundle, vst3Destination()}), damaged (bundle));
    }
    EXPECT_TRUE (holds (moduleOfBundle (installed), good));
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
    // An immutable folder takes no new entries and lets none be renamed, but files inside the old
    // bundle could still be changed. The skip comes late on purpose of order: the
    // vanished-download checks above have run by then.
    if (!held.add (vst3Destination()))
        GTEST_SKIP() << "cannot lock a folder here";
    // The message is about copying, not replacing, because the new copy already fails to be
    // written, before the old one is touched.
    EXPECT_EQ (copyOne ({bundle, vst3Destination()}), "Couldn't copy ORVANE Nubrel.vst3. Run the installer as administrator.");
    EXPECT_EQ (old.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "old");
}
} // namespace orvane::installer::test

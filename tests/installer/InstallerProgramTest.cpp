/*
 * Checks the installer's command line in two ways: the parser and the snapshot path resolver are
 * called directly, then a copy of the built program is run as a child process. The fixture puts
 * that copy in a temporary download folder, and run() keeps what it printed and its exit code for
 * the test to compare. The child learns its destinations from ProgramFiles and CommonProgramFiles,
 * so a test lays out the download and the environment before it calls run(). Printed text is
 * compared whole, so the wording, order and padding of the lines are all under test.
 */
#include "InstallerFixture.h"

#include <InstallerModes.h>

#include <juce_graphics/juce_graphics.h>

namespace orvane::installer::test
{
TEST (CommandLine, ModesAndTheirArguments)
{
    using Mode = CommandLineChoice::Mode;
    // Tokens match whole and with their case: --INSTALL and --install=yes open the window. A
    // snapshot counts only with a path after it, so a lone --snapshot opens the window and
    // "--install --snapshot" installs; with a path it wins over --install on either side. The path
    // keeps its quotes at this stage. The count is read from the leading digits (7knobs gives 7,
    // many gives 0), may be negative, and stops at the largest int, so 99999999999 gives
    // 2147483647.
    const struct
    {
        const char* line;
        Mode mode;
        const char* path;
        int count;
    } cases[] = {
        {"", Mode::window, "", 0},
        {"--install", Mode::install, "", 0},
        {"--INSTALL", Mode::window, "", 0},
        {"--Snapshot a.png 3", Mode::window, "", 0},
        {"--snapshot a.png", Mode::snapshot, "a.png", 0},
        {"--snapshot a.png 5", Mode::snapshot, "a.png", 5},
        {"--snapshot a.png -3", Mode::snapshot, "a.png", -3},
        {"--snapshot a.png 7knobs", Mode::snapshot, "a.png", 7},
        {"--snapshot a.png many", Mode::snapshot, "a.png", 0},
        {"--snapshot a.png 99999999999", Mode::snapshot, "a.png", 2147483647},
        {"--install --snapshot", Mode::install, "", 0},
        {"--snapshot", Mode::window, "", 0},
        {"--install --snapshot b.png 2", Mode::snapshot, "b.png", 2},
        {"--snapshot b.png 2 --install", Mode::snapshot, "b.png", 2},
        {"\t--snapshot\n\"my shot.png\"\r4", Mode::snapshot, "\"my shot.png\"", 4},
        {"x --install y", Mode::install, "", 0},
        {"--install=yes", Mode::window, "", 0},
    };
    for (const auto& c : cases)
    {
        const auto choice = parseCommandLine (c.line);
        EXPECT_EQ (choice.mode, c.mode) << c.line;
        EXPECT_EQ (choice.snapshotPath, juce::String (c.path)) << c.line;
        EXPECT_EQ (choice.knobCount, c.count) << c.line;
    }
}

TEST (CommandLine, SnapshotPathLosesOnePairOfQuotes)
{
    // Relative names resolve against the working folder, while absolute ones are taken as they
    // are. A pair of quotes with nothing inside gives the null File, not the working folder, so it
    // can't pass for a real target.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    EXPECT_EQ (snapshotFileFor ("\"my shot.png\""), cwd.getChildFile ("my shot.png"));
    EXPECT_EQ (snapshotFileFor ("'single.png'"), cwd.getChildFile ("single.png"));
    EXPECT_EQ (snapshotFileFor ("plain.png"), cwd.getChildFile ("plain.png"));
    EXPECT_EQ (snapshotFileFor ("/abs/shot.png"), juce::File ("/abs/shot.png"));
    EXPECT_EQ (snapshotFileFor ("\"\""), juce::File());
#if JUCE_WINDOWS
    EXPECT_EQ (snapshotFileFor ("D:\\shots\\a.png"), juce::File ("D:\\shots\\a.png"));
    EXPECT_EQ (snapshotFileFor ("sub\\a.png"), cwd.getChildFile ("sub").getChildFile ("a.png"));
#endif
}

/** Runs a copy of the built installer from inside the fixture's download
    folder, as a user would start it from the unzipped download. */
class InstallerProgramTest : public InstallFixture
{
protected:
    // Keeps the built program's own file name, and sits in the download folder because the
    // installer looks for its items beside itself.
    juce::File program = download.getChildFile (juce::File (ORVANE_INSTALLER_EXE).getFileName());
    juce::String output;
    // A failed assertion in run() returns from run() only, and the test goes on; starting at -1
    // keeps a first run that never finished from looking like a success.
    int exitCode = -1;

    void SetUp() override
    {
        // The base makes the download folder, which has to exist before the program is copied into
        // it.
        InstallFixture::SetUp();
        ASSERT_TRUE (juce::File (ORVANE_INSTALLER_EXE).copyFileTo (program));
        program.setExecutePermission (true);
    }

    // Starts the program, waits for its end and fills output and exitCode, replacing those of the
    // run before. Output is read to its end before the wait, so a child that prints a lot can't
    // block on a full pipe. Only standard output is captured.
    void run (juce::StringArray arguments)
    {
        juce::ChildProcess process;
#if JUCE_WINDOWS
        // The program reads its command line as Windows hands it over, so
        // the arguments go in as written, not requoted one by one.
        ASSERT_TRUE (process.start (program.getFullPathName().quoted() + " " + arguments.joinIntoString (" "), juce::ChildProcess::wantStdOut));
#else
        // The first element is the program to start; the others reach it as separate arguments,
        // with any quotes in them left in place.
        arguments.insert (0, program.getFullPathName());
        ASSERT_TRUE (process.start (arguments, juce::ChildProcess::wantStdOut));
#endif
        // The C runtime writes Windows line ends there.
        output = process.readAllProcessOutput().replace ("\r\n", "\n");
        // The exit code means something only once the process has ended; a minute without an end
        // fails the run.
        ASSERT_TRUE (process.waitForProcessToFinish (60000));
        exitCode = (int) process.getExitCode();
    }

    /** Wine sets ProgramFiles and CommonProgramFiles afresh in every process
        it starts, so there the program cannot be sent to the fixture's folders. */
    static bool destinationsFollowTheEnvironment() { return !orvane::test::runningUnderWine(); }

    // One report line as the program prints it: the name padded to 28 characters, a space, then
    // the text. "ORVANE Nubrel.vst3" has 18 characters, so 11 spaces come before "installed". A
    // longer name is not cut.
    static juce::String line (const juce::String& name, const juce::String& text)
    {
        return name.paddedRight (' ', 28) + " " + text + "\n";
    }
};

TEST_F (InstallerProgramTest, InstallWithNothingBesideItHasProblems)
{
    // The download holds the program alone, so there is no item to report: just the closing line,
    // and finding nothing counts as a failure.
    run ({"--install"});
    EXPECT_EQ (output, "ORVANE install had problems\n");
    EXPECT_EQ (exitCode, 1);
}

TEST_F (InstallerProgramTest, InstallCopiesEveryItem)
{
    // The checks below look in the fixture's folders, which the program would not have written to
    // under wine.
    if (!destinationsFollowTheEnvironment())
        GTEST_SKIP() << "wine resets ProgramFiles and CommonProgramFiles in the program's process";
    // Added as Wendro, Nubrel, Tamsel but reported as Nubrel, Wendro, Tamsel: the lines follow the
    // product table, neither the order of creation nor the alphabet.
    addBundle ("ORVANE Wendro.vst3");
    addBundle ("ORVANE Nubrel.vst3");
    addBundle ("ORVANE Tamsel.vst3");
    addApplication();

    run ({"--install"});
    EXPECT_EQ (output, line ("ORVANE Nubrel.vst3", "installed") + line ("ORVANE Wendro.vst3", "installed") + line ("ORVANE Tamsel.vst3", "installed") + line (applicationFileName(), "installed") + "ORVANE installed\n");
    EXPECT_EQ (exitCode, 0);
    // The fixture writes this nested file on every platform, so the check shows on Windows too
    // that the whole tree was copied.
    EXPECT_TRUE (vst3Destination().getChildFile ("ORVANE Wendro.vst3/Contents/x86_64-linux/plugin.so").existsAsFile());
    EXPECT_TRUE (appDestination().getChildFile (applicationFileName()).existsAsFile());
#if !JUCE_WINDOWS
    EXPECT_TRUE (isExecutable (appDestination().getChildFile (applicationFileName())));
#endif
}

TEST_F (InstallerProgramTest, FailedItemsDoNotStopTheOthers)
{
    if (!destinationsFollowTheEnvironment())
        GTEST_SKIP() << "wine resets ProgramFiles and CommonProgramFiles in the program's process";
    addBundle ("ORVANE Nubrel.vst3");
    addBundle ("ORVANE Tamsel.vst3");
    addApplication();
    // The fixture only creates the download folder, so the parent is made here first. The file
    // then put at the VST3 path stops that folder from being created, which fails both bundles,
    // while the application goes to a different folder and still installs.
    common.createDirectory();
    vst3Destination().replaceWithText ("a file where the VST3 folder should be");

    run ({"--install"});
    const auto err = "Couldn't create " + vst3Destination().getFullPathName();
    EXPECT_EQ (output, line ("ORVANE Nubrel.vst3", err) + line ("ORVANE Tamsel.vst3", err) + line (applicationFileName(), "installed") + "ORVANE install had problems\n");
    EXPECT_EQ (exitCode, 1);
}

TEST_F (InstallerProgramTest, DamagedItemsGetTheirOwnLinesAndTheOthersInstall)
{
    if (!destinationsFollowTheEnvironment())
        GTEST_SKIP() << "wine resets ProgramFiles and CommonProgramFiles in the program's process";
    addBundle ("ORVANE Nubrel.vst3");
    const auto krevin = addBundle ("ORVANE Krevin.vst3");
    addBundle ("ORVANE Tamsel.vst3");
    const auto app = addApplication();
    // Two kinds of damage: a module that is no binary at all, and an application image that starts
    // properly but is cut at half its length.
    moduleOfBundle (krevin).replaceWithText ("garbage");
    const auto image = applicationImage();
    write (app, juce::MemoryBlock (image.getData(), image.getSize() / 2));

    run ({"--install"});
    const auto damaged = [] (const juce::String& name)
    { return "Couldn't copy " + name + ": the download is damaged. Download it again."; };
    EXPECT_EQ (output, line ("ORVANE Nubrel.vst3", "installed") + line ("ORVANE Krevin.vst3", damaged ("ORVANE Krevin.vst3")) + line ("ORVANE Tamsel.vst3", "installed") + line (applicationFileName(), damaged (applicationFileName())) + "ORVANE install had problems\n");
    EXPECT_EQ (exitCode, 1);
    EXPECT_TRUE (vst3Destination().getChildFile ("ORVANE Tamsel.vst3").isDirectory());
    // A damaged item must leave nothing at its destination, not even a partial copy.
    EXPECT_FALSE (vst3Destination().getChildFile ("ORVANE Krevin.vst3").exists());
    EXPECT_FALSE (appDestination().getChildFile (applicationFileName()).exists());
}

TEST_F (InstallerProgramTest, SnapshotWritesTheViewAtTwiceItsSize)
{
    addBundle ("ORVANE Nubrel.vst3");
    addBundle ("ORVANE Krevin.vst3");
    const auto folder = juce::File (ORVANE_TEST_OUTPUT_DIR).getChildFile ("installer");
    folder.createDirectory();
    const auto shot = folder.getChildFile ("snapshot one landed.png");
    // Text can't be loaded as an image, so the valid image below proves that the older file was
    // replaced.
    shot.replaceWithText ("an older file");

    // The path has spaces, so its quotes keep it one token. The trailing --install is there to be
    // ignored, since a snapshot with a path wins.
    run ({"--snapshot", "\"" + shot.getFullPathName() + "\"", "1", "--install"});
    EXPECT_EQ (exitCode, 0);
    EXPECT_EQ (output, juce::String());
    EXPECT_FALSE (vst3Destination().exists()) << "the snapshot must not install";

    const auto image = juce::ImageFileFormat::loadFrom (shot);
    ASSERT_TRUE (image.isValid());
    // Twice the view's 780 by 560.
    EXPECT_EQ (image.getWidth(), 1560);
    EXPECT_EQ (image.getHeight(), 1120);
    // top-left is the background gradient's first colour
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFFFFE1F0u);
}

TEST_F (InstallerProgramTest, SnapshotPathRelativeToTheWorkingFolder)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The child inherits this working folder. It is put back straight after the run, before any
    // check, because TearDown deletes root. The program itself is started by its full path, so the
    // change doesn't affect finding it.
    root.setAsCurrentWorkingDirectory();
    run ({"--snapshot", "shot.png"});
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (exitCode, 0);
    EXPECT_EQ (output, juce::String());
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (root.getChildFile ("shot.png")).isValid());
}

TEST_F (InstallerProgramTest, SnapshotThatCannotBeWrittenFails)
{
    const auto blocker = root.getChildFile ("blocker");
    blocker.replaceWithText ("a file, not a folder");
    const auto folderNamedLikeIt = root.getChildFile ("folder.png");
    folderNamedLikeIt.createDirectory();

    struct Case
    {
        // What is passed on the command line, and how the error message names it.
        juce::String token, named;
    };
    // Three ways to fail: the target is a folder, its parent is a file so no folder can be made
    // there, and the path is empty once its quotes are gone. In the last case the message still
    // shows the quotes as typed.
    const Case cases[] = {
        {folderNamedLikeIt.getFullPathName(), folderNamedLikeIt.getFullPathName()}, // a folder is never replaced
        {blocker.getChildFile ("shot.png").getFullPathName(), blocker.getChildFile ("shot.png").getFullPathName()},
        {"\"\"", "\"\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.token);
        run ({"--snapshot", c.token, "2"});
        EXPECT_EQ (exitCode, 1);
        EXPECT_EQ (output, "Couldn't write the snapshot " + c.named + "\n");
    }
    // A failed snapshot must leave what stood in its way untouched.
    EXPECT_TRUE (folderNamedLikeIt.isDirectory());
    EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");
}

TEST_F (InstallerProgramTest, SnapshotAsLastTokenFallsBackToInstall)
{
    if (!destinationsFollowTheEnvironment())
        GTEST_SKIP() << "wine resets ProgramFiles and CommonProgramFiles in the program's process";
    // No application is added: a missing one gets no line and doesn't turn the result into a
    // failure, as long as something was installed.
    addBundle ("ORVANE Jaskow.vst3");
    run ({"--install", "--snapshot"});
    EXPECT_EQ (output, line ("ORVANE Jaskow.vst3", "installed") + "ORVANE installed\n");
    EXPECT_EQ (exitCode, 0);
}

TEST_F (InstallerProgramTest, SecondLaunchEndsAtOnceAndScriptedOnesSaySo)
{
    addBundle ("ORVANE Nubrel.vst3");
    const auto shot = root.getChildFile ("shot.png");
    // the lock a running installer holds, windowed or scripted
    juce::InterProcessLock running ("juceAppLock_ORVANE Installer");
    // A timeout of 0 takes the lock at once or fails. From here on this test process stands in for
    // a running installer.
    ASSERT_TRUE (running.enter (0));

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* output;
    };
    // Scripted runs report the refusal with exit code 1, so a script can notice it; a plain launch
    // ends quietly with 0.
    const Case cases[] = {
        {{"--install"}, 1, "ORVANE Installer is already running. Close it and try again.\n"},
        {{"--snapshot", shot.getFullPathName(), "2"}, 1, "ORVANE Installer is already running. Close it and try again.\n"},
        {{}, 0, ""}, // a second window just ends
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        run (c.arguments);
        EXPECT_EQ (exitCode, c.exitCode);
        EXPECT_EQ (output, c.output);
    }
    EXPECT_FALSE (vst3Destination().exists());
    EXPECT_FALSE (shot.exists());
    // Has to be released before the next run, which would otherwise be refused like those above.
    running.exit();

    // A scripted run holds the lock while it works, and gives it back.
    run ({"--install"});
    EXPECT_EQ (output, line ("ORVANE Nubrel.vst3", "installed") + "ORVANE installed\n");
    EXPECT_EQ (exitCode, 0);
    // Succeeds only if the finished program no longer holds the lock.
    EXPECT_TRUE (running.enter (0));
    running.exit();
}

TEST_F (InstallerProgramTest, InstallFoldersThatAreLinksToTheDownloadLoseNothing)
{
    if (!canMakeSymbolicLinks())
        GTEST_SKIP() << "this process cannot make symbolic links";
    if (!destinationsFollowTheEnvironment())
        GTEST_SKIP() << "wine resets ProgramFiles and CommonProgramFiles in the program's process";
    // With every product present, the expected report can be built by walking the product table in
    // order.
    addAllBundles();
    const auto app = addApplication();
    const auto linkedDownload = root.getChildFile ("download-link");
    // The link is made at the path given as the argument and points to download. Through it,
    // download-link/VST3 is the very folder the bundles come from, and linked-programs/ORVANE is
    // the one holding the application, so each item's source and destination are the same.
    ASSERT_TRUE (download.createSymbolicLink (linkedDownload, true));
    const auto linkedPrograms = root.getChildFile ("linked-programs");
    linkedPrograms.createDirectory();
    ASSERT_TRUE (download.createSymbolicLink (linkedPrograms.getChildFile ("ORVANE"), true));
    // These override the fixture's values for the rest of the test and are destroyed before the
    // fixture, so each variable goes back one step at a time.
    ScopedEnv commonThroughLink ("CommonProgramFiles", linkedDownload.getFullPathName().toRawUTF8());
    ScopedEnv programsThroughLink ("ProgramFiles", linkedPrograms.getFullPathName().toRawUTF8());

    run ({"--install"});
    juce::String expected;
    for (const auto& product : productTable())
        expected << line ("ORVANE " + juce::String (product.displayName) + ".vst3", "installed");
    expected << line (applicationFileName(), "installed") << "ORVANE installed\n";
    EXPECT_EQ (output, expected);
    EXPECT_EQ (exitCode, 0);

    for (const auto& product : productTable())
    {
        const auto bundle = download.getChildFile ("VST3/ORVANE " + juce::String (product.displayName) + ".vst3");
        // "binary" is the text addBundle writes by default; an item that was deleted or emptied
        // while being copied onto itself would fail here.
        EXPECT_EQ (bundle.getChildFile ("Contents/x86_64-linux/plugin.so").loadFileAsString(), "binary") << product.slug;
    }
    EXPECT_TRUE (holds (app, applicationImage()));
    EXPECT_TRUE (program.existsAsFile());
}

TEST_F (InstallerProgramTest, LinksInTheDownloadAreSkippedEachOnItsOwnLine)
{
    // This also covers wine, where links can't be made, so the test needs no separate check of the
    // destinations.
    if (!canMakeSymbolicLinks())
        GTEST_SKIP() << "this process cannot make symbolic links";
    addBundle ("ORVANE Nubrel.vst3");
    const auto elsewhere = root.getChildFile ("elsewhere");
    elsewhere.getChildFile ("bundle/Contents/x86_64-linux/plugin.so").create();
    const auto appName = applicationFileName();
    elsewhere.getChildFile (appName).replaceWithText ("somebody's program");
    // The links need download/VST3 to exist, which the bundle added above has seen to. Krevin is a
    // product name and gets a "skipped" line; Foreign is not and gets none.
    ASSERT_TRUE (elsewhere.getChildFile ("bundle").createSymbolicLink (download.getChildFile ("VST3/ORVANE Krevin.vst3"), true));
    ASSERT_TRUE (elsewhere.getChildFile ("bundle").createSymbolicLink (download.getChildFile ("VST3/Foreign.vst3"), true));
    ASSERT_TRUE (elsewhere.getChildFile (appName).createSymbolicLink (download.getChildFile (appName), true));

    run ({"--install"});
    EXPECT_EQ (output, line ("ORVANE Nubrel.vst3", "installed") + line ("ORVANE Krevin.vst3", "skipped: it is a link") + line (appName, "skipped: it is a link") + "ORVANE install had problems\n");
    // A skipped link counts as a problem for the whole run, even though Nubrel was installed.
    EXPECT_EQ (exitCode, 1);
    EXPECT_FALSE (vst3Destination().getChildFile ("ORVANE Krevin.vst3").exists());
    EXPECT_FALSE (appDestination().getChildFile (appName).exists());

    // The whole bundle folder a link: one line for it.
    const auto bundles = download.getChildFile ("VST3");
    // A File is only a path, so after the move bundles still names the old place, where the link
    // is then made.
    ASSERT_TRUE (bundles.moveFileTo (elsewhere.getChildFile ("VST3")));
    ASSERT_TRUE (elsewhere.getChildFile ("VST3").createSymbolicLink (bundles, true));
    // Removes the link left from the first part, not the program it points to, so that the
    // folder's line is the only one expected. The real Nubrel bundle behind the folder link gets
    // no line of its own.
    download.getChildFile (appName).deleteFile();
    run ({"--install"});
    EXPECT_EQ (output, line ("VST3", "skipped: it is a link") + "ORVANE install had problems\n");
    EXPECT_EQ (exitCode, 1);
}
} // namespace orvane::installer::test

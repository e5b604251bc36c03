/*
 * Turns the command line into a mode and carries out the two modes that open no window.
 * parseCommandLine makes the choice; runScriptedMode then takes the one-instance lock and hands
 * over to runInstallMode or runSnapshotMode, keeping the lock until that mode returns. Results
 * leave as text on the given stream and as an exit code, 0 for success and 1 for trouble.
 */
#include "InstallerModes.h"

#include "InstallPaths.h"
#include "InstallPlan.h"
#include "InstallerView.h"

#include <limits>

namespace orvane::installer
{
CommandLineChoice parseCommandLine (const juce::String& commandLine)
{
    const auto tokens = juce::StringArray::fromTokens (commandLine, " \n\r\t", "\"");
    CommandLineChoice choice;

    const auto snapshotAt = tokens.indexOf ("--snapshot");
    // As the last token, "--snapshot" has no path and falls through to the tests below. With
    // "--snapshot a.png 3 --install" the snapshot wins and knobCount is 3.
    if (snapshotAt >= 0 && snapshotAt + 1 < tokens.size())
    {
        choice.mode = CommandLineChoice::Mode::snapshot;
        choice.snapshotPath = tokens[snapshotAt + 1];
        // An index past the end yields an empty string, which reads as 0.
        choice.knobCount = leadingNumber (tokens[snapshotAt + 2]);
        return choice;
    }
    if (tokens.contains ("--install"))
        choice.mode = CommandLineChoice::Mode::install;
    return choice;
}

int leadingNumber (const juce::String& token)
{
    auto p = token.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        // Capped one above the int maximum, so a long run of digits can't overflow and
        // "-2147483648" still comes out exact. Without the sign, the same digits end as
        // 2147483647.
        value = juce::jmin<juce::int64> (value * 10 + (p.getAndAdvance() - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

juce::File snapshotFileFor (const juce::String& token)
{
    auto path = token;
    // The tokenizer leaves quotes in the token, so they are taken off here. A lone quote mark is
    // too short to be a pair and stays.
    if (path.length() >= 2 && (path[0] == '"' || path[0] == '\'') && path.getLastCharacter() == path[0])
        path = path.substring (1, path.length() - 1);
    if (path.isEmpty())
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

int runInstallMode (const juce::File& folder, std::FILE* out)
{
    juce::Array<juce::File> skippedLinks;
    const auto plan = findPlugins (folder, &skippedLinks);
    int failures = plan.empty() ? 1 : 0;
    const auto print = [out] (const juce::File& item, const juce::String& text)
    {
        std::fprintf (out, "%-28s %s\n", item.getFileName().toRawUTF8(), text.toRawUTF8());
        std::fflush (out);
    };
    for (const auto& group : plan)
    {
        for (const auto& item : group.items)
        {
            const auto err = copyOne (item);
            // A failed item doesn't end the run, unlike in Worker::run; the items after it are
            // still tried.
            if (err.isNotEmpty())
                ++failures;
            print (item.source, err.isEmpty() ? juce::String ("installed") : err);
        }
    }
    // Not installed, so not a success either.
    for (const auto& link : skippedLinks)
    {
        ++failures;
        print (link, "skipped: it is a link");
    }
    std::fprintf (out, "%s\n", failures > 0 ? "ORVANE install had problems" : "ORVANE installed");
    std::fflush (out);
    return failures > 0 ? 1 : 0;
}

bool runSnapshotMode (const juce::File& file, int knobCount)
{
    InstallerView view;
    view.setPlacedForSnapshot (knobCount);
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 2.0f);

    // Only a file is replaced: a folder of that name (or the working folder,
    // for an empty path) is never deleted.
    if (file == juce::File() || file.isDirectory())
        return false;
    // FileOutputStream appends to an existing file, so the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file, 16384);
    if (!stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    // The last bytes may still sit in the stream's buffer; flushing before asking for the status
    // lets a late write error count.
    return png.writeImageToStream (image, stream) && (stream.flush(), stream.getStatus().wasOk());
}

int runScriptedMode (const CommandLineChoice& choice, const juce::String& applicationName, const juce::File& folder, std::FILE* out)
{
    const auto fail = [out] (const juce::String& text)
    {
        std::fprintf (out, "%s\n", text.toRawUTF8());
        std::fflush (out);
        return 1;
    };

    juce::InterProcessLock instance ("juceAppLock_" + applicationName);
    // A timeout of 0 gives up at once instead of waiting for the other installer to close.
    if (!instance.enter (0))
        return fail ("ORVANE Installer is already running. Close it and try again.");

    if (choice.mode == CommandLineChoice::Mode::install)
        return runInstallMode (folder, out);

    const auto file = snapshotFileFor (choice.snapshotPath);
    if (!runSnapshotMode (file, choice.knobCount))
        return fail ("Couldn't write the snapshot " + (file == juce::File() ? choice.snapshotPath : file.getFullPathName()));
    return 0;
}
} // namespace orvane::installer

#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace orvane::installer
{
/** What the command line asks for. */
struct CommandLineChoice
{
    enum class Mode
    {
        snapshot,
        install,
        window
    };

    Mode mode = Mode::window;
    juce::String snapshotPath; ///< the token after "--snapshot", as given
    int knobCount = 0;         ///< the token after that, read like atol
};

/** Splits at blanks, tabs and line ends (a double-quoted stretch is one token)
    and picks the mode: "--snapshot" followed by a token, else "--install",
    else the window. Options match whole tokens, case-sensitively. */
CommandLineChoice parseCommandLine (const juce::String& commandLine);

/** Leading decimal digits with an optional sign, 0 when there are none;
    limited to the int range. */
int leadingNumber (const juce::String& token);

/** The snapshot's output file: one pair of enclosing quotes removed, a
    relative path taken from the current working directory. */
juce::File snapshotFileFor (const juce::String& token);

/** Installs the plan of folder synchronously, printing one line per item
    (and per product skipped for being a link) and the summary to out;
    returns the exit code (1 when an item failed or was skipped, or nothing
    was found). */
int runInstallMode (const juce::File& folder, std::FILE* out);

/** Renders a fresh view with knobCount knobs landed at scale 2 into a PNG.
    False when the file could not be written. */
bool runSnapshotMode (const juce::File& file, int knobCount);

/** Runs the snapshot or the install mode (the latter on folder) while holding
    the installer's one-instance lock, the one JUCE takes for the window, so
    windowed and scripted runs of any user exclude each other. Prints why
    and returns 1 when another installer holds it, or when the snapshot
    could not be written; else the mode's exit code. */
int runScriptedMode (const CommandLineChoice& choice, const juce::String& applicationName, const juce::File& folder, std::FILE* out);
} // namespace orvane::installer

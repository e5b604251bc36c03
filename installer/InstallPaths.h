#pragma once

#include <juce_core/juce_core.h>

namespace orvane::installer
{
/** Where the installer finds its download and where it puts things.

    Windows: bundles go to %CommonProgramFiles%\VST3 (default
    "C:\Program Files\Common Files\VST3"), the application to
    %ProgramFiles%\ORVANE (default "C:\Program Files\ORVANE").

    Elsewhere the same two environment variables are read first, with the same
    sub-folders. When they are unset, the places a Linux user expects are used:
    bundles to ~/.vst3 (the per-user VST3 folder hosts scan) and the
    application to ~/.local/share/ORVANE. */

/** The folder holding the running installer executable. */
juce::File installerFolder();

/** Destination folder of the plug-in bundles. */
juce::File vst3InstallFolder();

/** Destination folder of the standalone application. */
juce::File applicationInstallFolder();

/** File name of the standalone application in the download and once
    installed ("TAMSEL.exe" on Windows, "TAMSEL" elsewhere). */
juce::String applicationFileName();

/** True when both name one entry on disk once links are resolved (on
    Windows also letter case and short names). An entry that does not exist
    is resolved through the folders above it. */
bool isSameEntry (const juce::File& a, const juce::File& b);

/** Renames a file or folder within its volume: never copies, and never
    replaces an existing entry at to. */
bool renameEntry (const juce::File& from, const juce::File& to);

/** How much of an entry removeWhole took away. */
enum class Removal
{
    removed,   ///< all of it (or there was nothing)
    untouched, ///< nothing: part of it is held or locked
    partly     ///< its files, but a folder stayed (someone had a file open)
};

/** Removes a file, a link or a folder tree (links inside removed, never
    followed) only when all of it can go. Read-only marks are cleared first;
    when any part is held open or locked, nothing is removed and the marks
    are put back. */
Removal removeWhole (const juce::File& entry);

/** Copies one file over any file of that name, keeping its permission bits
    where the file system has them (the installed application must stay
    executable). */
bool copyFileKeepingMode (const juce::File& from, const juce::File& to);
} // namespace orvane::installer

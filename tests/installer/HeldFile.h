#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace orvane::installer::test
{
/** Holds a file as a host holds a module it has loaded. On Windows it is
    opened without sharing delete. On Linux an open file never stops its
    removal, so it is marked immutable instead (root only; isHeld() tells).
    Released at the end, and on Linux every entry under tree is made mutable
    again, wherever the file was moved to. */
class HeldFile
{
public:
    HeldFile (const juce::File& fileIn, const juce::File& treeIn)
        : file (fileIn)
        , tree (treeIn)
    {
#if JUCE_WINDOWS
        handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        held = handle != INVALID_HANDLE_VALUE;
#else
        held = std::system (("chattr +i " + file.getFullPathName().quoted() + " 2>/dev/null").toRawUTF8()) == 0;
#endif
    }

    ~HeldFile() { release(); }

    /** Makes every entry under tree removable again after a run that ended
        while it held some (Linux; nothing to do on Windows). */
    static void releaseAll (const juce::File& tree)
    {
#if JUCE_WINDOWS
        juce::ignoreUnused (tree);
#else
        if (tree.exists())
            std::system (("chattr -R -i " + tree.getFullPathName().quoted() + " 2>/dev/null").toRawUTF8());
#endif
    }

    bool isHeld() const { return held; }

    void release()
    {
#if JUCE_WINDOWS
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle (handle);
        handle = INVALID_HANDLE_VALUE;
#else
        if (held)
            releaseAll (tree);
#endif
        held = false;
    }

private:
    juce::File file, tree;
    bool held = false;
#if JUCE_WINDOWS
    HANDLE handle = INVALID_HANDLE_VALUE;
#endif
    JUCE_DECLARE_NON_COPYABLE (HeldFile)
};
} // namespace orvane::installer::test

#include "InstallPaths.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>
#else
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#endif

namespace orvane::installer
{
namespace
{
juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

// The folder an environment variable names, else the Windows default there
// and nothing elsewhere. A relative value (which juce::File cannot hold) is
// treated as unset rather than resolved against wherever the installer runs.
juce::File folderFromEnvironment (const char* name, const juce::String& windowsDefault)
{
    const auto value = environment (name);
    if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
        return juce::File (value);
#if JUCE_WINDOWS
    return juce::File (windowsDefault);
#else
    juce::ignoreUnused (windowsDefault);
    return {};
#endif
}

// The entry's path with every link resolved, or empty when not even a folder
// above it exists.
juce::String resolvedPath (const juce::File& f)
{
#if JUCE_WINDOWS
    const auto handle = CreateFileW (f.getFullPathName().toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
    {
        std::vector<wchar_t> buffer (32768);
        const auto n = GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle (handle);
        if (n > 0 && n < buffer.size())
            return juce::String (buffer.data(), (size_t) n);
    }
#else
    if (char* resolved = ::realpath (f.getFullPathName().toRawUTF8(), nullptr))
    {
        const auto path = juce::String::fromUTF8 (resolved);
        std::free (resolved);
        return path;
    }
#endif
    const auto parent = f.getParentDirectory();
    if (parent == f)
        return {};
    const auto folder = resolvedPath (parent);
    return folder.isEmpty() ? juce::String() : folder + juce::File::getSeparatorString() + f.getFileName();
}
} // namespace

juce::File installerFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

juce::File vst3InstallFolder()
{
    const auto common = folderFromEnvironment ("CommonProgramFiles", "C:\\Program Files\\Common Files");
    if (common != juce::File())
        return common.getChildFile ("VST3");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
}

juce::File applicationInstallFolder()
{
    const auto programs = folderFromEnvironment ("ProgramFiles", "C:\\Program Files");
    if (programs != juce::File())
        return programs.getChildFile ("ORVANE");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/ORVANE");
}

juce::String applicationFileName()
{
#if JUCE_WINDOWS
    return "TAMSEL.exe";
#else
    return "TAMSEL";
#endif
}

bool isSameEntry (const juce::File& a, const juce::File& b)
{
    const auto x = resolvedPath (a), y = resolvedPath (b);
    if (x.isEmpty() || y.isEmpty())
        return a == b;
#if JUCE_WINDOWS
    return x.equalsIgnoreCase (y);
#else
    return x == y;
#endif
}

bool renameEntry (const juce::File& from, const juce::File& to)
{
#if JUCE_WINDOWS
    return MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(), 0) != 0;
#else
    // rename() would replace an entry at to: refuse first.
    if (to.exists() || to.isSymbolicLink())
        return false;
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
#endif
}

bool copyFileKeepingMode (const juce::File& from, const juce::File& to)
{
    if (!from.copyFileTo (to))
        return false;
#if !JUCE_WINDOWS
    // Permission bits only: a set-user-id bit from a download must not survive
    // a copy made with administrator rights.
    struct stat info;
    if (::stat (from.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (to.getFullPathName().toRawUTF8(), info.st_mode & 0777);
#endif
    return true;
}
} // namespace orvane::installer

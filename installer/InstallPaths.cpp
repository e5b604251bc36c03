/*
 * Finds the install folders and does the disk work of an install: comparing, renaming, copying and
 * removing entries, with separate Windows and POSIX code behind the same functions. Removal is the
 * delicate part: collectTree lists a tree with children before their folder, removeWhole then
 * tests whether the listed entries can go, and deletion follows only if they can. The list also
 * remembers the original attributes or modes, which are put back when the test fails.
 */
#include "InstallPaths.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>
#else
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#if JUCE_LINUX
#include <linux/fs.h>
#endif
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
    // The invalid File tells the callers to fall back to a place in the home folder.
    return {};
#endif
}

// The entry's path with every link resolved, or empty when not even a folder
// above it exists.
juce::String resolvedPath (const juce::File& f)
{
#if JUCE_WINDOWS
    // Access 0 asks for no read or write rights, enough to query the name. Backup semantics are
    // needed to open a folder, and links are followed because FILE_FLAG_OPEN_REPARSE_POINT is left
    // out.
    const auto handle = CreateFileW (f.getFullPathName().toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
    {
        std::vector<wchar_t> buffer (32768);
        const auto n = GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle (handle);
        // Zero means failure, and a value not below the buffer size is the size needed rather than
        // a length; both fall through to the parent route.
        if (n > 0 && n < buffer.size())
            return juce::String (buffer.data(), (size_t) n);
    }
#else
    // Given a null buffer, realpath allocates the result, so it has to be freed here.
    if (char* resolved = ::realpath (f.getFullPathName().toRawUTF8(), nullptr))
    {
        const auto path = juce::String::fromUTF8 (resolved);
        std::free (resolved);
        return path;
    }
#endif
    // A missing entry gets its parent's resolved path plus its own name: if /a links to /b and
    // /a/x does not exist, the result is /b/x.
    const auto parent = f.getParentDirectory();
    // A root is its own parent, which ends the recursion.
    if (parent == f)
        return {};
    const auto folder = resolvedPath (parent);
    return folder.isEmpty() ? juce::String() : folder + juce::File::getSeparatorString() + f.getFileName();
}

#if JUCE_WINDOWS
struct TreeEntry
{
    std::wstring path;
    DWORD attributes;
    bool folder; // a real folder: a link or junction to one is a leaf
};

// Children before their folder, so the list can be removed front to back.
void collectTree (const std::wstring& path, std::vector<TreeEntry>& entries)
{
    // A missing path adds nothing, so removeWhole gets an empty list and reports removed.
    const auto attributes = GetFileAttributesW (path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    if (folder)
    {
        WIN32_FIND_DATAW data;
        const auto find = FindFirstFileW ((path + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::wstring name (data.cFileName);
                if (name != L"." && name != L"..")
                    collectTree (path + L"\\" + name, entries);
            } while (FindNextFileW (find, &data));
            FindClose (find);
        }
    }
    entries.push_back ({path, attributes, folder});
}

// The handle needs DELETE access. The mark can be withdrawn as long as the handle is open, which
// is what lets removeWhole back out.
bool markForDeletion (HANDLE handle, bool remove)
{
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle (handle, FileDispositionInfo, &info, sizeof (info)) != 0;
}
#else
struct TreeEntry
{
    // The mode comes straight from lstat and includes the file type bits, so it is masked with
    // 07777 before going to chmod.
    std::string path;
    mode_t mode;
    bool folder;
};

// lstat describes a link itself, so a link to a folder becomes a leaf that is unlinked, and what
// it points to is not walked.
void collectTree (const std::string& path, std::vector<TreeEntry>& entries)
{
    struct stat info;
    if (::lstat (path.c_str(), &info) != 0)
        return;
    const bool folder = S_ISDIR (info.st_mode);
    if (folder)
    {
        if (auto* dir = ::opendir (path.c_str()))
        {
            while (const auto* child = ::readdir (dir))
            {
                const std::string name (child->d_name);
                if (name != "." && name != "..")
                    collectTree (path + "/" + name, entries);
            }
            ::closedir (dir);
        }
    }
    entries.push_back ({path, info.st_mode, folder});
}

// Immutable or append-only: not even root may unlink it (or, for a folder,
// anything in it). Links carry no such flags.
bool isLocked (const std::string& path)
{
#if JUCE_LINUX
    // O_NONBLOCK keeps the open from waiting on a named pipe, and O_NOFOLLOW makes it fail on a
    // link, which then counts as not locked.
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // A file system that does not support these flags fails the ioctl, and the entry counts as not
    // locked.
    const bool locked = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close (fd);
    return locked;
#else
    juce::ignoreUnused (path);
    return false;
#endif
}

// On POSIX, unlinking needs write and search rights on the containing folder, not on the entry
// itself.
bool canRemoveFrom (const std::string& folder)
{
    return ::access (folder.c_str(), W_OK | X_OK) == 0 && !isLocked (folder);
}
#endif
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
    // The part of a path that does not exist yet keeps the letter case it was given, so case has
    // to be ignored here.
    return x.equalsIgnoreCase (y);
#else
    return x == y;
#endif
}

// Both branches fail rather than replace. On POSIX the link test is needed as well, because
// exists() follows links and misses a dangling one.
bool renameEntry (const juce::File& from, const juce::File& to)
{
#if JUCE_WINDOWS
    // Flags of 0 leave out both replacing an existing entry and copying to another volume, so
    // either case fails.
    return MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(), 0) != 0;
#else
    // rename() would replace an entry at to: refuse first.
    if (to.exists() || to.isSymbolicLink())
        return false;
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
#endif
}

Removal removeWhole (const juce::File& entry)
{
    std::vector<TreeEntry> entries;
#if JUCE_WINDOWS
    const std::wstring top (entry.getFullPathName().toWideCharPointer());
    // The list is taken before the read-only marks are cleared, so it holds the attributes to
    // restore.
    collectTree (top, entries);
    for (const auto& e : entries)
        if ((e.attributes & FILE_ATTRIBUTE_READONLY) != 0)
            SetFileAttributesW (e.path.c_str(), e.attributes & ~(DWORD) FILE_ATTRIBUTE_READONLY);

    // Every file is marked first and deleted only when the last handle
    // closes, so one that is held unmarks all the others.
    std::vector<HANDLE> marked;
    bool all = true;
    for (const auto& e : entries)
    {
        // A folder cannot go while it still has children, so folders wait until the files are
        // gone.
        if (e.folder)
            continue;
        // This fails when another process holds the file without sharing delete. The reparse flag
        // opens a link itself, not its target.
        const auto handle = CreateFileW (e.path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
        {
            all = false;
            break;
        }
        // Stored before marking, so the handle is closed below even when marking fails.
        marked.push_back (handle);
        if (!markForDeletion (handle, true))
        {
            all = false;
            break;
        }
    }
    // Closing is what commits a deletion, so after a failure each mark is withdrawn before its
    // handle closes.
    for (const auto handle : marked)
    {
        if (!all)
            markForDeletion (handle, false);
        CloseHandle (handle);
    }
    if (!all)
    {
        for (const auto& e : entries)
            if ((e.attributes & FILE_ATTRIBUTE_READONLY) != 0)
                SetFileAttributesW (e.path.c_str(), e.attributes);
        return Removal::untouched;
    }
    // A file another process has open (sharing delete) goes only when it
    // closes it, and its folder with it: a scanner soon does.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        // Children come first in the list, so one pass can empty nested folders from the inside
        // out. Twenty passes with 50 ms pauses wait about a second in total.
        for (const auto& e : entries)
            if (e.folder)
                RemoveDirectoryW (e.path.c_str());
        if (GetFileAttributesW (top.c_str()) == INVALID_FILE_ATTRIBUTES)
            return Removal::removed;
        Sleep (50);
    }
    return Removal::partly;
#else
    const std::string top (entry.getFullPathName().toRawUTF8());
    collectTree (top, entries);
    // Both bits are needed to unlink inside a folder: one with mode 0555 lacks write and becomes
    // 0755 until it is removed or restored.
    constexpr mode_t writable = S_IWUSR | S_IXUSR;
    for (const auto& e : entries)
        if (e.folder && (e.mode & writable) != writable)
            ::chmod (e.path.c_str(), (e.mode & 07777) | writable);

    // The top entry is a name in its parent, so the parent must allow removal too. These tests
    // come after the chmod calls, so they see the widened modes.
    bool all = canRemoveFrom (entry.getParentDirectory().getFullPathName().toStdString());
    for (const auto& e : entries)
        all = all && !isLocked (e.path) && (!e.folder || canRemoveFrom (e.path));
    if (!all)
    {
        for (const auto& e : entries)
            if (e.folder && (e.mode & writable) != writable)
                ::chmod (e.path.c_str(), e.mode & 07777);
        return Removal::untouched;
    }
    // There are no marks to withdraw here, so deletion starts only after the tests above have
    // passed.
    for (const auto& e : entries)
        e.folder ? ::rmdir (e.path.c_str()) : ::unlink (e.path.c_str());
    struct stat info;
    // The result depends on whether the top entry is still there; lstat also sees a link whose
    // target is gone.
    return ::lstat (top.c_str(), &info) != 0 ? Removal::removed : Removal::partly;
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
    // The mask keeps the nine permission bits: 04755 becomes 0755, so the program stays executable
    // without its set-user-id bit.
    if (::stat (from.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (to.getFullPathName().toRawUTF8(), info.st_mode & 0777);
#endif
    return true;
}
} // namespace orvane::installer

#include "WindowsStartup.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

extern "C" int WinMainCRTStartup();

// The program's entry point (the linker's --entry), ahead of the C runtime and
// of every static constructor. The installer runs elevated from wherever it
// was downloaded, so from here on a library is only ever loaded from System32,
// never from the installer's own folder; the DLLs that are not KnownDLLs are
// delay-loaded, so none was loaded before this line.
extern "C" int orvaneInstallerEntry()
{
    SetDefaultDllDirectories (LOAD_LIBRARY_SEARCH_SYSTEM32);
    return WinMainCRTStartup();
}

namespace orvane::installer
{
namespace
{
bool leadsSomewhere (std::FILE* stream)
{
    const auto handle = (HANDLE) _get_osfhandle (_fileno (stream));
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && handle != (HANDLE) -2 && GetFileType (handle) != FILE_TYPE_UNKNOWN;
}
} // namespace

void attachParentConsole()
{
    if (AttachConsole (ATTACH_PARENT_PROCESS) == 0)
        return;
    if (!leadsSomewhere (stdout))
        std::freopen ("CONOUT$", "w", stdout);
    if (!leadsSomewhere (stderr))
        std::freopen ("CONOUT$", "w", stderr);
    if (!leadsSomewhere (stdin))
        std::freopen ("CONIN$", "r", stdin);
}
} // namespace orvane::installer

/*
 * Connects a program started from a console to that console, reopening just the standard streams
 * that have no usable handle.
 */
#include "WindowsStartup.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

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
    // Fails when the parent has no console, for one; the streams then stay as they are.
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

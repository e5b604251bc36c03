// The entry point (the linker's --entry) of a program users start from their
// download folder, ahead of the C runtime and of every static constructor:
// from here on a library is only ever loaded from System32, never from the
// program's own folder. The DLLs that are not KnownDLLs are delay-loaded, so
// none was loaded before this line.
#include <windows.h>

extern "C" int WinMainCRTStartup();

extern "C" int orvaneSystem32Entry()
{
    SetDefaultDllDirectories (LOAD_LIBRARY_SEARCH_SYSTEM32);
    return WinMainCRTStartup();
}

#pragma once

namespace orvane::installer
{
/** Points standard output, error and input that lead nowhere (a GUI program
    started from a console) at the parent's console, so the install mode's
    lines show there. Streams already redirected to a file or pipe are kept.
    Windows only; the program's entry point (WindowsStartup.cpp) has by then
    limited library searches to System32. */
void attachParentConsole();
} // namespace orvane::installer

#pragma once

namespace orvane::installer
{
/** Points standard output, error and input that lead nowhere (a GUI program
    started from a console) at the parent's console, so the install mode's
    lines show there. Streams already redirected to a file or pipe are kept.
    Windows only. */
void attachParentConsole();
} // namespace orvane::installer

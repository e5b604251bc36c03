#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace orvane::test
{
/** Sets an environment variable of this process, or removes it when value is
    null; seen by getenv as well as by juce::SystemStats. */
inline void setEnvironmentVariable (const char* name, const char* value)
{
#if defined(_WIN32)
    // An empty value removes the variable.
    _putenv_s (name, value != nullptr ? value : "");
#else
    if (value != nullptr)
        ::setenv (name, value, 1);
    else
        ::unsetenv (name);
#endif
}

/** Creates folder and its parents. Test processes run in parallel and share
    the output folders above their own, so a parent another process creates
    at the same moment is no failure: JUCE reports that mkdir as one. */
inline bool makeFolder (const juce::File& folder)
{
    for (int attempt = 0; attempt < 3; ++attempt)
        if (folder.createDirectory().wasOk() || folder.isDirectory())
            return true;
    return false;
}

/** True in a Windows build running under wine rather than on Windows. */
inline bool runningUnderWine()
{
#if defined(_WIN32)
    juce::DynamicLibrary ntdll ("ntdll.dll");
    return ntdll.getFunction ("wine_get_version") != nullptr;
#else
    return false;
#endif
}
} // namespace orvane::test

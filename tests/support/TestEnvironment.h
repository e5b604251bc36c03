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

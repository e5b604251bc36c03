#pragma once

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
} // namespace orvane::test

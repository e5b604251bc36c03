#pragma once

// Xlib's default error handler ends the process. JUCE replaces it only in its
// own applications, so a host (Ardour, any DAW) sets its own, and so do the
// tests: a window closing while events for it are still queued, here or in
// another process on the display, makes harmless stale-window errors.
#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

namespace orvane::test
{
/** Installs an error handler that ignores Xlib errors, once per process; the
    library is the one JUCE opens at run time. Nothing happens elsewhere. */
inline void ignoreXErrors()
{
#if JUCE_LINUX
    static const bool installed = []
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (x11 == nullptr)
            x11 = dlopen ("libX11.so.6", RTLD_LAZY);
        if (x11 == nullptr)
            return false;
        auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler"));
        if (set == nullptr)
            return false;
        set ([] (void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused (installed);
#endif
}
} // namespace orvane::test

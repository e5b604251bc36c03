// JUCE's own X11 connection and symbols (declared on Linux and BSD only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowPresence.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace orvane::platform
{
bool isNativeWindowViewable (juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) peer.getNativeHandle();
    if (display == nullptr || window == 0)
        return true;

    XWindowAttributes attributes{};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // A window that is gone (destroyed with the host's) cannot be seen.
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0)
        return false;
    return attributes.map_state == IsViewable;
#elif JUCE_WINDOWS
    auto* window = (HWND) peer.getNativeHandle();
    if (window == nullptr)
        return true;
    return IsWindowVisible (window) != FALSE && IsIconic (GetAncestor (window, GA_ROOT)) == FALSE;
#else
    juce::ignoreUnused (peer);
    return true;
#endif
}
} // namespace orvane::platform

// JUCE's own X11 connection and symbols (declared on Linux and BSD only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowPresence.h"

#if JUCE_WINDOWS
#include <windows.h>
#elif JUCE_LINUX || JUCE_BSD
#include <xcb/xcb.h>
#endif

namespace orvane::platform
{
#if JUCE_WINDOWS
static bool isWindowViewable (HWND window)
{
    // A null handle counts as visible. IsIconic is asked of the root window, since a child is not
    // itself minimised when its top-level window is.
    return window == nullptr || (IsWindowVisible (window) != FALSE && IsIconic (GetAncestor (window, GA_ROOT)) == FALSE);
}
#endif

bool isNativeWindowViewable (juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) peer.getNativeHandle();
    // Without a connection or a window there is nothing to ask, and the window is taken as
    // visible.
    if (display == nullptr || window == 0)
        return true;

    XWindowAttributes attributes{};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // A window that is gone (destroyed with the host's) cannot be seen.
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0)
        return false;
    // A window mapped inside an unmapped ancestor reports IsUnviewable, so this one test covers
    // the whole chain.
    return attributes.map_state == IsViewable;
#elif JUCE_WINDOWS
    return isWindowViewable ((HWND) peer.getNativeHandle());
#else
    juce::ignoreUnused (peer);
    return true;
#endif
}

#if JUCE_LINUX || JUCE_BSD
// libxcb, opened at run time as JUCE opens Xlib: its answers carry their
// errors with them and never reach Xlib's error handler.
struct WindowWatcher::Connection
{
    // A step that fails leaves display null, and isViewable then answers true for every window.
    Connection()
    {
        if (!library.open ("libxcb.so.1"))
            return;
        connect = reinterpret_cast<decltype (connect)> (library.getFunction ("xcb_connect"));
        disconnect = reinterpret_cast<decltype (disconnect)> (library.getFunction ("xcb_disconnect"));
        hasError = reinterpret_cast<decltype (hasError)> (library.getFunction ("xcb_connection_has_error"));
        ask = reinterpret_cast<decltype (ask)> (library.getFunction ("xcb_get_window_attributes"));
        answer = reinterpret_cast<decltype (answer)> (library.getFunction ("xcb_get_window_attributes_reply"));
        if (connect == nullptr || disconnect == nullptr || hasError == nullptr || ask == nullptr || answer == nullptr)
            return;
        const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", ":0.0");
        display = connect (name.toRawUTF8(), nullptr);
        // xcb_connect returns an object even when it fails; the error has to be asked for, and the
        // object still released with xcb_disconnect.
        if (display != nullptr && hasError (display) != 0)
        {
            disconnect (display);
            display = nullptr;
        }
    }

    // The body runs before the members are destroyed, so the library is still open when disconnect
    // is called.
    ~Connection()
    {
        if (display != nullptr)
            disconnect (display);
    }

    juce::DynamicLibrary library;
    xcb_connection_t* (*connect) (const char*, int*) = nullptr;
    void (*disconnect) (xcb_connection_t*) = nullptr;
    int (*hasError) (xcb_connection_t*) = nullptr;
    xcb_get_window_attributes_cookie_t (*ask) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_get_window_attributes_reply_t* (*answer) (xcb_connection_t*, xcb_get_window_attributes_cookie_t, xcb_generic_error_t**) = nullptr;
    xcb_connection_t* display = nullptr;
};

WindowWatcher::WindowWatcher()
    : connection (std::make_unique<Connection>())
{
}

// Defined here, where Connection is complete, since unique_ptr needs the full type to delete it.
WindowWatcher::~WindowWatcher() = default;

bool WindowWatcher::isViewable (void* nativeHandle)
{
    auto& c = *connection;
    if (c.display == nullptr)
        return true;
    xcb_generic_error_t* error = nullptr;
    // The reply is awaited at once, so the calling thread blocks for a round trip. A destroyed
    // window gives a null reply and an error. Both blocks belong to the caller, and free accepts
    // whichever is null.
    auto* reply = c.answer (c.display, c.ask (c.display, (xcb_window_t) (juce::pointer_sized_uint) nativeHandle), &error);
    std::free (error);
    const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free (reply);
    return viewable;
}

void WindowWatcher::sendPendingRequests()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // This is JUCE's connection, not the one isViewable uses. A flush writes out the buffered
    // requests without waiting for replies.
    juce::X11Symbols::getInstance()->xFlush (display);
}
#else
// There is nothing to connect to here: the pointer stays null, and the empty type lets unique_ptr
// compile.
struct WindowWatcher::Connection
{
};

void WindowWatcher::sendPendingRequests() {}

WindowWatcher::WindowWatcher() = default;
WindowWatcher::~WindowWatcher() = default;

bool WindowWatcher::isViewable (void* nativeHandle)
{
#if JUCE_WINDOWS
    return isWindowViewable ((HWND) nativeHandle);
#else
    juce::ignoreUnused (nativeHandle);
    return true;
#endif
}
#endif
} // namespace orvane::platform

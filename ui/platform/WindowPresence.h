#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane::platform
{
/** Whether the native window of a peer can be seen at all: mapped with every
    ancestor mapped (X11), or visible and not inside a minimised top-level
    window (Windows). A host that hides or closes-but-keeps its plug-in window
    hides ours only this way: JUCE still reports the embedded editor showing. */
bool isNativeWindowViewable (juce::ComponentPeer& peer);
/** Asks, from a thread of its own, whether native windows can be seen: over
    an X11 connection of its own, so neither its questions nor their answers
    reach the plug-in's connection, which the host's thread waits on. A
    window that is gone cannot be seen. */
class WindowWatcher
{
public:
    WindowWatcher();
    ~WindowWatcher();

    bool isViewable (void* nativeHandle);

    /** Sends what the plug-in's own connection holds back: Xlib sends a
        request (a map, say) only with the next one that waits for an answer,
        and an idle editor asks none. */
    void sendPendingRequests();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace orvane::platform

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::platform
{
/** Whether the native window of a peer can be seen at all: mapped with every
    ancestor mapped (X11), or visible and not inside a minimised top-level
    window (Windows). A host that hides or closes-but-keeps its plug-in window
    hides ours only this way: JUCE still reports the embedded editor showing. */
bool isNativeWindowViewable (juce::ComponentPeer& peer);
} // namespace orvane::platform

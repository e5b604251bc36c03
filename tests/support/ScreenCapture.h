#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The screen as the window system shows it, cropped to an area of it: taken
    from outside the process with ImageMagick's import on X11, read back from
    the screen through GDI on Windows. Invalid when it cannot be taken. */
juce::Image captureScreen (juce::Rectangle<int> area);
} // namespace orvane::test

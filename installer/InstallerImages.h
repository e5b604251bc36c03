#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane::installer
{
/** Decodes the installer's own embedded image made from this file name
    ("logo.png", "tray.png", "cloud.png"); a null image when there is none.
    Shared through JUCE's image cache. */
juce::Image getInstallerImage (const juce::String& fileName);
} // namespace orvane::installer

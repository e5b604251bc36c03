#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{
/** The knob pictures of one product at one pixel size. */
struct KnobImages
{
    juce::Image base;    ///< film strip of square frames, frame 0 at the top; null when the table has none
    juce::Image face;    ///< the product's still face; null when the table has none
    int frameCount = 64; ///< frames in base (64 when base is null)
};

/** Decodes the embedded image made from this file name (case-sensitive);
    a null image when there is none. Decoded images are shared through JUCE's
    image cache. */
juce::Image getEmbeddedImage (const juce::String& fileName);

/** The cached knob base and face for a slug and size ("knob_" + slug + "_" +
    size + ".png"). Entries, missing images included, live until the module
    unloads, so the reference stays valid. Message thread only. */
const KnobImages& getKnobImage (const juce::String& slug, int size);

/** Film-strip frame shown for a value proportion 0..1. */
int knobFrameIndex (int frameCount, float proportion) noexcept;
} // namespace orvane

/*
 * Lets tests paint into an off-screen image and inspect the result pixel by pixel. A test passes
 * its drawing code to render() and hands the returned image to the comparing or counting helpers.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace orvane::test
{
/** Paints into a fresh, fully transparent ARGB image. */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// Stops at the first difference; an empty area counts as equal.
inline bool sameImages (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    // Sizes are compared first, so images of different size are unequal without any pixel being
    // read.
    return a.getBounds() == b.getBounds() && sameImages (a, b, a.getBounds());
}

inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& match)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (match (image.getPixelAt (x, y)))
                ++count;
    return count;
}

inline bool isBlank (const juce::Image& image)
{
    // Any non-zero alpha counts as paint, even a barely visible edge pixel.
    return countPixels (image, [] (juce::Colour c)
                        { return c.getAlpha() != 0; })
           == 0;
}
} // namespace orvane::test

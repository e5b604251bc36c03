#pragma once

// Drawing and file helpers shared by the family's image generators (the
// plug-in art and the installer's own images).

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace orvane::artkit
{

/** A four-pointed sparkle of radius r round (cx, cy), its sides curving in
    through the centre. */
inline juce::Path sparklePath (float cx, float cy, float r)
{
    juce::Path p;
    p.startNewSubPath (cx, cy - r);
    p.quadraticTo (cx, cy, cx + r, cy);
    p.quadraticTo (cx, cy, cx, cy + r);
    p.quadraticTo (cx, cy, cx - r, cy);
    p.quadraticTo (cx, cy, cx, cy - r);
    p.closeSubPath();
    return p;
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (!out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out) && (out.flush(), out.getStatus().wasOk());
}

/** The committed file must decode to what the generator draws now (compared
    after the same PNG round trip, so premultiplication cannot differ). */
inline bool matchesPng (const juce::Image& image, const juce::File& file)
{
    juce::PNGImageFormat png;
    juce::MemoryOutputStream encoded;
    if (!png.writeImageToStream (image, encoded))
        return false;
    const auto drawn = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getDataSize());
    const auto stored = juce::ImageFileFormat::loadFrom (file);
    if (!stored.isValid() || stored.getBounds() != drawn.getBounds())
        return false;
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            if (drawn.getPixelAt (x, y) != stored.getPixelAt (x, y))
                return false;
    return true;
}

/** Writes the image to file, or with check only compares it with the file;
    says on stderr what failed. */
inline bool emitPng (const juce::Image& image, const juce::File& file, bool check)
{
    if (check ? matchesPng (image, file) : writePng (image, file))
        return true;
    std::fprintf (stderr, check ? "%s differs from the generator's drawing\n" : "cannot write %s\n", file.getFullPathName().toRawUTF8());
    return false;
}

} // namespace orvane::artkit

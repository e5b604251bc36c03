#pragma once

#include <juce_graphics/juce_graphics.h>

/** Small colour and shape shorthands shared by the drawing routines. */
namespace orvane::kit
{
constexpr float pi = juce::MathConstants<float>::pi;

/** White or black with an alpha byte. */
inline juce::Colour white (int alpha) { return juce::Colour (0x00ffffffu).withAlpha ((juce::uint8) alpha); }
inline juce::Colour black (int alpha) { return juce::Colour (0x00000000u).withAlpha ((juce::uint8) alpha); }

/** A rectangle whose negative sizes are taken as zero. */
inline juce::Rectangle<float> box (float x, float y, float w, float h) { return {x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h)}; }

/** A vertical gradient from (0, y1) to (0, y2). */
inline juce::ColourGradient vertical (juce::Colour top, float y1, juce::Colour bottom, float y2) { return {top, 0.0f, y1, bottom, 0.0f, y2, false}; }
} // namespace orvane::kit

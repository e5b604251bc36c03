#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace orvane
{
/** Clips to the board's rounded shape (corner 34). The clip is not saved. */
void clipToBoardShape (juce::Graphics& g, juce::Rectangle<float> area);

/** Board body: two-tone fill, halftone dots, swoosh, eyes, stars, a rivet and
    bubbles and sparkles placed from the seed (0..255); the same seed always
    gives the same picture. palette: a product's six colours. */
void drawBoardBackground (juce::Graphics& g, juce::Rectangle<float> area, const juce::Colour* palette, int seed);
void drawBoardBackground (juce::Graphics& g, juce::Rectangle<float> area, const std::array<uint32_t, 6>& palette, int seed);

/** Outlined chrome lettering with a drop shadow in colour. */
void drawTitleText (juce::Graphics& g,
                    const juce::String& text,
                    juce::Rectangle<float> area,
                    float fontHeight,
                    juce::Colour colour,
                    juce::Justification justification);

/** Twelve-dot flower with a smiling face; size is its outer radius. */
void drawTitleFlower (juce::Graphics& g, juce::Point<float> centre, float size, float rotation);

void drawChromePanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour tint);
void drawRivet (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour tint);
void drawCartoonEye (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour iris);

/** Top sheen and inner shading; leaves the caller's clip as it was. */
void drawBoardBezel (juce::Graphics& g, juce::Rectangle<float> area);

/** The 8-pixel chrome ring round the board with four corner rivets. */
void drawBoardFrame (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace orvane

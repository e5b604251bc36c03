#pragma once

#include "EmbeddedImages.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane
{
/** Font of titles, text buttons and menus ("Segoe UI Black", plain). */
juce::Font makeTitleFont (float height);

/** Font of labels ("Segoe UI" Bold). Heights are limited to 0.1..10000. */
juce::Font makeUiFont (float height);

/** True when the user has turned client-area animations off. */
bool isReducedMotion();

/** The seven SPRINKLE confetti colours. */
const juce::Colour* sprinkleColours();
constexpr int numSprinkleColours = 7;

void drawScreenFrame (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour);

/** Glossy pill face. When pressed, r is moved and shrunk in place. A colour
    that is not exact is drawn as a light pastel of itself. */
void drawPillButton (juce::Graphics& g,
                     juce::Rectangle<float>& r,
                     juce::Colour colour,
                     bool exactColour,
                     bool glow,
                     bool pressed,
                     juce::Colour glowColour);

void drawPillBadge (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, bool halo);

/** SPRINKLE button face; progress 0..1 fills it from the left. */
void drawSprinkleFace (juce::Graphics& g, juce::Rectangle<float> r, float progress, bool active, bool highlighted);

/** Knob from the film strip and face, over a floor ring showing the value. */
void drawKnobImage (juce::Graphics& g,
                    juce::Rectangle<float> r,
                    float proportion,
                    const KnobImages& images,
                    juce::Colour arcColour,
                    bool highlight);

void drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> r, float proportion, juce::Colour arcColour, juce::Colour pointerColour);

/** Vertical fader; proportion is measured from the bottom. */
void drawFader (juce::Graphics& g, juce::Rectangle<float> r, float proportion, juce::Colour colour);

void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);

/** Five-pointed star; startAngle 0 puts the first point straight up. */
void drawStar (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float startAngle);

void drawBubble (juce::Graphics& g, juce::Point<float> centre, float radius);
} // namespace orvane

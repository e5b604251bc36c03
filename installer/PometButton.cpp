/*
 * Paints a pill-shaped button whose label sinks two pixels while it is pressed, with the face and
 * hover look depending on whether it is enabled.
 */
#include "PometButton.h"

#include <DrawingKit.h>

namespace orvane::installer
{
PometButton::PometButton (const juce::String& text, juce::Colour c)
    : juce::Button (text)
    , colour (c)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PometButton::~PometButton() = default;

void PometButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Leaves 6 px at each side and 8 px above and below the pill; the clamp keeps a very small
    // button from getting a negative size.
    const auto w = (float) juce::jmax (getWidth() - 12, 0);
    const auto h = (float) juce::jmax (getHeight() - 16, 0);
    juce::Rectangle<float> area (6.0f, 8.0f, w, h);

    const auto enabled = isEnabled();
    const auto face = enabled ? colour : juce::Colour (0xFFD3D3D3);
    drawPillButton (g, area, face, true, highlighted && enabled, down, colour.brighter (0.4f));

    g.setColour (juce::Colours::white);
    g.setFont (makeTitleFont (20.0f));
    g.drawText (getButtonText(), juce::Rectangle<float> (6.0f, down ? 10.0f : 8.0f, w, h), juce::Justification::centred, true);
}
} // namespace orvane::installer

/*
 * Paints the listen button afresh from its bounds, the hover and press flags and the two public
 * fields, which it reads but does not change. Layers go from back to front: glow, shadow, knob
 * image, pill, caption. Code that changes the fields has to request a repaint to make the change
 * visible.
 */
#include "TamselButton.h"

#include "DrawingKit.h"
#include "EmbeddedImages.h"

#include <cmath>

namespace orvane
{

TamselButton::TamselButton()
    : juce::Button ("LISTEN")
{
}

TamselButton::~TamselButton() = default;

void TamselButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto pink = juce::Colour (0xffff2d95);
    const float bw = (float) getWidth(), bh = (float) getHeight();

    float w = juce::jmax (0.0f, bw - 16.0f);
    float h = juce::jmax (0.0f, bh - 16.0f);
    float o = 8.0f;
    if (down)
    {
        // The offset grows by half of what the size loses, so the centre stays put: a 216-pixel
        // button goes from offset 8 and width 200 to 16 and 184, centred on 108 both times.
        o = 8.0f + 0.04f * w;
        const float shrink = 0.08f * w;
        w = juce::jmax (0.0f, w - shrink);
        h = juce::jmax (0.0f, h - shrink);
    }
    const float r = w / 2.0f;
    const float cx = o + r;

    if (listening)
    {
        // The glow reaches 6 pixels beyond the circle and so still fits in the 8-pixel margin.
        g.setColour (pink.withAlpha ((juce::uint8) 0x40));
        g.fillEllipse (o - 6.0f, o - 6.0f, juce::jmax (0.0f, w + 12.0f), juce::jmax (0.0f, h + 12.0f));
    }

    const auto& image = getKnobImage ("tamsel", 256).face;
    if (image.isValid())
    {
        // The factor swings between 0.965 and 1.035; with reduced motion it stays at 1.
        const float pulse = listening && !isReducedMotion() ? 1.0f + 0.035f * std::sin (2.0f * pulsePhase) : 1.0f;

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x24));
        g.fillEllipse (cx - 0.65f * r, o + h - 0.12f * r - 0.15f * r, 1.3f * r, 0.3f * r);

        const float iw = w * 1.25f * pulse, ih = h * 1.25f * pulse;
        const auto area = juce::Rectangle<float> (iw, ih).withCentre ({o + w / 2.0f, o + h / 2.0f + 0.12f * r});
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (image, area, juce::RectanglePlacement::centred);
    }

    const auto pillArea = juce::Rectangle<float> (cx - 0.55f * r, o + h - 52.0f, 1.1f * r, 44.0f);
    auto pill = pillArea;
    drawPillButton (g, pill, listening ? pink : juce::Colour (0xff1b1030), true, highlighted, down, juce::Colour (0xffb9ef5a));

    g.setColour (juce::Colours::white);
    g.setFont (makeTitleFont (22.0f));
    g.drawText (listening ? "STOP" : (highlighted ? "LISTEN!" : "LISTEN"),
                pillArea.translated (0.0f, down ? 2.0f : 0.0f),
                juce::Justification::centred,
                true);
}

} // namespace orvane

/*
 * Chooses each control's face from its component properties and hands the drawing to the
 * DrawingKit and BoardDecoration routines. Buttons are drawn in two passes, background then text,
 * and both passes test "sprinkle" and "popIcon" the same way so that caption and icon keep clear
 * of each other. Sliders split by style: vertical ones become faders, rotary ones become image or
 * vector knobs, and other linear styles go to the JUCE base class.
 */
#include "OrvaneLookAndFeel.h"

#include "BoardDecoration.h"
#include "DrawingKit.h"
#include "EmbeddedImages.h"

namespace orvane
{
namespace
{
const juce::Colour ink (0xff1b1030);
const juce::Colour warningYellow (0xffffd400);

bool isSprinkleButton (const juce::Component& c) { return c.getProperties().contains ("sprinkle"); }

// One disabled ancestor is enough to return false, which keeps a hovered button from glowing.
bool enabledWithParents (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (!p->isEnabled())
            return false;
    return true;
}
} // namespace

OrvaneLookAndFeel& sharedLookAndFeel()
{
    static OrvaneLookAndFeel instance;
    // Initialising this static runs the lambda once, so later calls return the instance without
    // setting its colours again.
    static const bool coloured = []
    {
        instance.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1b1030));
        instance.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffff2d95));
        instance.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff1b1030));
        return true;
    }();
    juce::ignoreUnused (coloured);
    return instance;
}

juce::Font OrvaneLookAndFeel::getLabelFont (juce::Label& label)
{
    return makeUiFont (label.getFont().getHeight());
}

void OrvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();

    if (isSprinkleButton (button))
    {
        // A pressed face sits 1 px lower at the same size; the jmax calls keep tiny buttons from
        // getting negative sizes.
        const juce::Rectangle<float> face (4.5f, down ? 5.5f : 4.5f, juce::jmax (0.0f, w - 9), juce::jmax (0.0f, h - 9));
        drawSprinkleFace (g, face, (float) button.getProperties()["progress"], button.getToggleState(), highlighted);
        return;
    }

    juce::Rectangle<float> face (3.5f, 3.5f, juce::jmax (0.0f, w - 7), juce::jmax (0.0f, h - 9));
    const auto light = backgroundColour.brighter (0.4f);
    const auto glow = highlighted && enabledWithParents (button);
    // The toggle state is passed as exactColour: a lit button shows its full colour and an unlit
    // one the pastel.
    drawPillButton (g, face, backgroundColour, button.getToggleState(), glow, down, light);

    if (!button.getProperties().contains ("popIcon"))
        return;

    // The icon is placed from fresh numbers because drawPillButton may have changed face. For a 28
    // px high button, fh is 19, side 9 and k 4.5, so the centre is at (17, 13), or 2 px lower when
    // pressed.
    const auto fx = 3.5f, fy = down ? 5.5f : 3.5f;
    const auto fh = juce::jmax (0.0f, h - 9);
    const auto side = juce::jmax (0.0f, fh - 10);
    const juce::Point<float> centre (fx + 9 + side / 2, fy + 5 + side / 2);
    const auto k = side / 2;

    switch ((int) button.getProperties()["popIcon"])
    {
        case 0:
            drawStar (g, centre, k, warningYellow, 0.0f);
            break;
        case 1:
            orvane::drawBubble (g, centre, 0.9f * k);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
            g.drawEllipse (centre.x - 0.9f * k, centre.y - 0.9f * k, 1.8f * k, 1.8f * k, 1.0f);
            break;
        case 2:
            drawCartoonEye (g, centre, 0.95f * k, warningYellow);
            break;
        default:
            break;
    }
}

juce::Font OrvaneLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return makeTitleFont (juce::jmin ((float) buttonHeight * 0.5f, 14.0f));
}

void OrvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();

    if (isSprinkleButton (button))
    {
        juce::GlyphArrangement glyphs;
        // The caption is turned into a path so that it can be outlined. The stroke goes first and
        // the white fill covers its inner half, leaving about 1.75 px of ink around the letters.
        glyphs.addFittedText (makeTitleFont (17.0f), button.getButtonText(), 0.0f, 0.0f, (float) w, (float) h, juce::Justification::centred, 1);
        juce::Path caption;
        glyphs.createPath (caption);
        g.setColour (ink);
        g.strokePath (caption, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white);
        g.fillPath (caption);
        return;
    }

    g.setFont (getTextButtonFont (button, h));
    g.setColour (button.getToggleState() ? juce::Colours::white : ink);

    auto x = 8, width = juce::jmax (0, w - 16);
    if (button.getProperties().contains ("popIcon"))
    {
        // The caption moves right by the icon's room: at 28 px height e is 22, so text starts at x
        // 30 instead of 8.
        const auto e = juce::jmin (w - 16, h - 6);
        x += e;
        width = juce::jmax (0, width - e);
    }
    g.drawFittedText (button.getButtonText(), x, 2, width, juce::jmax (0, h - 4), juce::Justification::centred, 1, 0.8f);
}

juce::Font OrvaneLookAndFeel::getPopupMenuFont()
{
    return makeTitleFont (14.0f);
}

void OrvaneLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearVertical)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // sliderPos is a pixel position that grows downwards, so it is measured from the bottom edge:
    // y 10, height 100 and position 35 give 0.75. A zero height gives 0 rather than a division by
    // zero.
    const auto proportion = height > 0 ? ((float) (y + height) - sliderPos) / (float) height : 0.0f;
    drawFader (g, juce::Rectangle<int> (x, y, width, height).toFloat(), proportion, slider.findColour (juce::Slider::rotarySliderFillColourId));
}

int OrvaneLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // JUCE insets the travel of a linear slider by this radius at both ends.
    return 9;
}

void OrvaneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float, float, juce::Slider& slider)
{
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto arcColour = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const auto slug = slider.getProperties()["knob"].toString();

    if (slug.isNotEmpty())
    {
        const auto& images = getKnobImage (slug, 128);
        // Both pictures are needed; if either is missing, or the slider has no "knob" property,
        // the vector knob is drawn.
        if (images.base.isValid() && images.face.isValid())
        {
            drawKnobImage (g, area, position, images, arcColour, slider.isMouseOverOrDragging());
            return;
        }
    }

    drawVectorKnob (g, area, position, arcColour, slider.findColour (juce::Slider::thumbColourId));
}
} // namespace orvane

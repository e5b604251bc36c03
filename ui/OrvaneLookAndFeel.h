#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The family's control faces: glossy pill buttons with icons, the SPRINKLE
    button, the products' image knobs (vector knobs when a product has no
    image), the fader and the family fonts. Reads the component properties
    "knob", "sprinkle", "progress" and "popIcon" that the boards set. */
class OrvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvaneLookAndFeel() = default;
    ~OrvaneLookAndFeel() override = default;

    juce::Font getLabelFont (juce::Label&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    juce::Font getPopupMenuFont() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneLookAndFeel)
};

/** The module's one look and feel, created on first use. Components using it
    must set their look and feel back to none before they are destroyed. */
OrvaneLookAndFeel& sharedLookAndFeel();
} // namespace orvane

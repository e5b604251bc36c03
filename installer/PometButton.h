#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::installer
{
/** The installer's one pill-shaped text button; grey while disabled. */
class PometButton : public juce::Button
{
public:
    PometButton (const juce::String& text, juce::Colour colour);
    ~PometButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PometButton)
};
} // namespace orvane::installer

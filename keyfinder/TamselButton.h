#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** The key finder's big listen button: the tamsel knob image over a pill
    reading "LISTEN" or "STOP", glowing and gently pulsing while listening.
    The board copies the processor's listening flag in and advances the pulse. */
class TamselButton : public juce::Button
{
public:
    TamselButton();
    ~TamselButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    bool listening = false;
    float pulsePhase = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamselButton)
};

} // namespace orvane

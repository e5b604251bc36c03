#pragma once

#include "ScreenView.h"

namespace orvane
{
/** The macro rack's layer stack: one badge per module name, lit in its
    layer colour while its switch "on1".."on6" is on, with its meter. */
class RackDisplay : public ScreenView
{
public:
    using ScreenView::ScreenView;

    void paint (juce::Graphics&) override;

    /** Colour of layer k (taken modulo 6). */
    static juce::Colour layerColour (int k) noexcept;

    /** Whether layer k's switch exists and is above 0.5. */
    bool isLayerOn (int k) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackDisplay)
};
} // namespace orvane

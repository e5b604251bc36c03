#pragma once

#include "ScreenView.h"

namespace orvane
{
/** Mid/side scope of the latest 1024 output samples with a correlation bar
    (meter slot 0) and a note on mono safety. */
class ScopeDisplay : public ScreenView
{
public:
    using ScreenView::ScreenView;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeDisplay)
};
} // namespace orvane

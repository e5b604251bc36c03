#pragma once

#include "ScreenView.h"

namespace orvane
{
/** Needle meter of the gain reduction in meter slot 0, with one numeric
    readout per module name. */
class VUDisplay : public ScreenView
{
public:
    using ScreenView::ScreenView;

    void paint (juce::Graphics&) override;
    /** Frame, face, scale and caption. */
    void paintStaticBase (juce::Graphics&) override;
    void tick() override;

    /** Smoothed gain reduction in dB shown by the needle. */
    float getNeedleDb() const noexcept { return needleDb; }

    /** Needle angle in radians from straight up (clockwise) for a reduction in dB. */
    static float needleAngle (float reductionDb) noexcept;

private:
    float needleDb = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUDisplay)
};
} // namespace orvane

#pragma once

#include "ScreenView.h"

#include <array>

namespace orvane
{
/** Scrolling history of level and ridden level against the target band
    (parameters 0 and 1), with the ride fader of meter slot 0. */
class RiderDisplay : public ScreenView
{
public:
    static constexpr int historyLength = 240;

    struct Entry
    {
        float level = 0.0f; ///< detected level, dB (meter slot 1)
        float gain = 0.0f;  ///< ride gain, dB (meter slot 0)
    };

    using ScreenView::ScreenView;

    void paint (juce::Graphics&) override;
    void tick() override;

    const std::array<Entry, historyLength>& getRideHistory() const noexcept { return rideHistory; }
    int getRideHistoryPos() const noexcept { return rideHistoryPos; }

private:
    std::array<Entry, historyLength> rideHistory{};
    int rideHistoryPos = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RiderDisplay)
};
} // namespace orvane

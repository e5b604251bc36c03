#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>

namespace orvane
{
/** The plug-in window: shows one board on a glowing cabinet and scales it
    with the window. The host may resize between half and one and a half
    times the design size, at a fixed aspect ratio. */
class FramedEditor : public juce::AudioProcessorEditor
{
public:
    /** Six ARGB colours (a plug-in specification's palette); entries 0, 2,
        3 and 5 are read. Kept by value. */
    using Palette = std::array<uint32_t, 6>;

    FramedEditor (juce::AudioProcessor& processor, std::unique_ptr<juce::Component> board, const Palette& palette);
    ~FramedEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Component* getBoard() const noexcept { return board.get(); }
    int getDesignWidth() const noexcept { return designWidth; }
    int getDesignHeight() const noexcept { return designHeight; }

    /** Margin left of and above the board, in design pixels. */
    static constexpr int boardLeft = 26;
    static constexpr int boardTop = 20;

private:
    std::unique_ptr<juce::Component> board;
    Palette palette;
    int boardWidth = 0, boardHeight = 0;
    int designWidth = 0, designHeight = 0;
    // Boards set tooltips on their controls; without a window none would show.
    juce::TooltipWindow tooltipWindow{this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramedEditor)
};
} // namespace orvane

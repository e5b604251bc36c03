#pragma once

#include "FramePacer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace orvane
{
/** A board whose unchanging art its frame keeps in an image, redrawn only
    when the window's size or pixel scale changes. In a pass where the frame
    has drawn that image, the board's paint draws only what changes. */
class StaticBoardArt
{
public:
    virtual ~StaticBoardArt() = default;

    /** Paints the art that never changes while the board lives, in board
        coordinates, exactly as the board's own paint would. */
    virtual void paintStaticArt (juce::Graphics&) = 0;

    /** Static art of the board's children, drawn over paintStaticArt as the
        children would be (in board coordinates); none by default. */
    virtual void paintStaticChildArt (juce::Graphics&) {}

protected:
    /** True once per pass in which the frame has drawn the static art;
        reading it clears it. */
    bool takeStaticArtFromFrame() noexcept { return std::exchange (paintedByFrame, false); }

private:
    friend class FramedEditor;
    bool paintedByFrame = false;
};

/** The plug-in window: shows one board on a glowing cabinet and scales it
    with the window. The host may resize between half and one and a half
    times the design size, at a fixed aspect ratio. */
class FramedEditor : public juce::AudioProcessorEditor, public SightListener
{
public:
    /** Six ARGB colours (a plug-in specification's palette); entries 0, 2,
        3 and 5 are read. Kept by value. */
    using Palette = std::array<uint32_t, 6>;

    FramedEditor (juce::AudioProcessor& processor, std::unique_ptr<juce::Component> board, const Palette& palette);
    ~FramedEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void sightChanged (bool onScreen) override;

    juce::Component* getBoard() const noexcept { return board.get(); }
    int getDesignWidth() const noexcept { return designWidth; }
    int getDesignHeight() const noexcept { return designHeight; }

    int getOpeningWidth() const noexcept { return openingWidth; }
    int getOpeningHeight() const noexcept { return openingHeight; }

    /** How long after its first paint on screen the editor keeps its opening
        size against host resizes. */
    static constexpr int openingHoldMs = 500;

    /** Margin left of and above the board, in design pixels. */
    static constexpr int boardLeft = 26;
    static constexpr int boardTop = 20;

private:
    void paintFrame (juce::Graphics&) const;
    void renderArt (int pixelWidth, int pixelHeight, float pixelScale);
    void keepOpeningSize();

    std::unique_ptr<juce::Component> board;
    Palette palette;
    int boardWidth = 0, boardHeight = 0;
    int designWidth = 0, designHeight = 0;
    int openingWidth = 0, openingHeight = 0;
    // A window manager may hand the host a stray size while it maps the
    // window (seen: 128 x 128); the host passes it on and the editor would
    // stay at its minimum. Until shortly after the first paint on screen
    // such a size is undone.
    bool holdingOpeningSize = true, releaseScheduled = false, correctionPending = false;
    // Ends the hold; owned by the editor, so one closed before it fires (or a
    // module unloaded then) leaves no pending timer behind.
    class HoldRelease final : public juce::Timer
    {
    public:
        explicit HoldRelease (FramedEditor& e)
            : editor (e)
        {
        }
        void timerCallback() override
        {
            stopTimer();
            editor.holdingOpeningSize = false;
        }

    private:
        FramedEditor& editor;
    };
    HoldRelease holdRelease{*this};
    StaticBoardArt* boardArt = nullptr;
    juce::Image art; // frame and the board's static art, in device pixels
    float artScale = 0.0f;
    bool artOnBlack = false;
    // Boards set tooltips on their controls; without a window none would show.
    // It follows the mouse through JUCE's desktop timers, so it exists only
    // while the board can be seen.
    std::optional<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramedEditor)
};
} // namespace orvane

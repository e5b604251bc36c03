#pragma once

#include "FramePacer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <utility>

namespace orvane
{
class OrvaneProcessor;
struct PluginSpec;

/** Base of the board's display screens: holds the processor it shows and
    its palette, and every 33 ms runs tick() and repaints. While the screen
    cannot be seen it neither ticks nor repaints; the frames it missed are
    caught up before it is seen again. Message thread only; everything is
    read from the processor without locks. */
class ScreenView : public juce::Component, public juce::Timer
{
public:
    explicit ScreenView (OrvaneProcessor& processor);
    ~ScreenView() override;

    static constexpr int frameMs = 33;
    /** The most frames a catch-up replays; older history is gone by then. */
    static constexpr int maxCatchUpFrames = 240;

    /** Advances the screen's own state by one 33 ms frame. */
    virtual void tick() {}

    /** Advances by frames (>= 1) at once, as that many ticks on today's
        values would; by default it runs them, up to maxCatchUpFrames. */
    virtual void catchUp (int frames);

    void timerCallback() override;

    /** Called by the board as it paints: when the screen was idle off screen
        and is seen again, catches up so its first frame shows live values. */
    void wakeIfIdle();

    /** Whether the timer is idle because the screen cannot be seen. */
    bool isIdle() const noexcept { return pacer.isIdle(); }

    /** What the screen draws first that never changes while its size stays:
        by default its frame. The board puts it into the editor frame's image. */
    virtual void paintStaticBase (juce::Graphics&);

    /** Told by the board as it paints over the frame's image, which already
        holds the static base: the screen's next paint leaves it out. */
    void baseHeldForThisPass (bool held) noexcept { baseHeld = held; }

protected:
    const PluginSpec& getSpec() const noexcept;

    /** Palette colour n (0..5) of the processor's specification. */
    juce::Colour paletteColour (int n) const noexcept;

    /** Meter slot value; 0 for a slot that does not exist. */
    float meter (int slot) const noexcept;

    /** Live raw value of parameter index (specification order); 0 when there is none. */
    float paramValue (int index) const noexcept;

    /** The processor's sample rate, or 48000 before it has one. */
    double sampleRateOr48k() const noexcept;

    /** Copies the newest n output samples of both scope rings, oldest first. */
    void copyRecentScope (float* left, float* right, int n) const noexcept;

    /** First thing in paint: the static base, unless held in this pass. */
    void paintBaseUnlessHeld (juce::Graphics& g)
    {
        if (!std::exchange (baseHeld, false))
            paintStaticBase (g);
    }

    /** Module names that have a meter slot (at most six). */
    int numMeteredNames() const noexcept;

    OrvaneProcessor* processor;
    const std::array<uint32_t, 6>* palette;

private:
    void advance (int frames);

    FramePacer pacer{*this, *this, frameMs};
    bool baseHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenView)
};
} // namespace orvane

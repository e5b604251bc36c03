#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** Whether a component can be seen: showing in JUCE's sense, on a peer that
    is not minimised, whose native window is viewable. The native answer is
    kept for a few milliseconds, so the timers of one editor ask once. */
bool isOnScreen (juce::Component& component);

/** Paces a component's frame timer so an editor that is not on screen costs
    nothing: while its component cannot be seen the timer only looks, every
    watchMs, whether it can again, and the frames missed meanwhile are handed
    back in one go when it does (at its next paint or look, whichever comes
    first). Message thread only. */
class FramePacer
{
public:
    static constexpr int watchMs = 250;

    FramePacer (juce::Component& owner, juce::Timer& timer, int frameMs) noexcept
        : owner (owner)
        , timer (timer)
        , frameMs (frameMs)
    {
    }

    /** Starts the timer at the frame rate. */
    void start();

    /** First thing in the timer callback: the frames to advance now, 1
        normally, more right after an idle spell, 0 while its window cannot be
        seen (do nothing then). Before start(), and for a component on no
        window at all, every call runs one frame. */
    int framesDue();

    /** From paint: when the timer was idle and the component is on screen
        again, resumes the frame rate and returns the frames missed; else 0. */
    int wake();

    bool isIdle() const noexcept { return idle; }

private:
    juce::Component& owner;
    juce::Timer& timer;
    const int frameMs;
    bool started = false, idle = false;
    double idleSinceMs = 0.0;
};
} // namespace orvane

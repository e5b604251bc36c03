#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** Whether a component can be seen: showing in JUCE's sense, on a peer
    whose native window is viewable (a minimised window is not). The native
    answer is kept for a few milliseconds, so the timers of one editor ask
    once. */
bool isOnScreen (juce::Component& component);

/** A component holding paced components (an editor), told when they go out
    of sight and when they are seen again, so it can stop its own polling. */
class SightListener
{
public:
    virtual ~SightListener() = default;
    virtual void sightChanged (bool onScreen) = 0;
};

/** Paces a component's frame timer so an editor that is not on screen costs
    nothing: while its component cannot be seen the timer stops, one watch
    for every idle pacer looks every watchMs whether it can again (asking
    once per window), and the frames missed meanwhile are handed back in one
    go when it does (at its next paint or look, whichever comes first). The
    nearest SightListener above the component hears of both. Message thread
    only. */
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
    ~FramePacer();

    /** Starts the timer at the frame rate. */
    void start();

    /** First thing in the timer callback (which the watch also calls while
        idle): the frames to advance now, 1 normally, more right after an idle
        spell, 0 while its window cannot be seen (do nothing then). Before
        start(), and for a component on no window at all, every call runs one
        frame. */
    int framesDue();

    /** From paint: when the timer was idle and the component is on screen
        again, resumes the frame rate and returns the frames missed; else 0. */
    int wake();

    bool isIdle() const noexcept { return idle; }

private:
    friend class IdleWatch;
    void tellSight (bool onScreen);

    juce::Component& owner;
    juce::Timer& timer;
    const int frameMs;
    bool started = false, idle = false;
    double idleSinceMs = 0.0;
};
} // namespace orvane

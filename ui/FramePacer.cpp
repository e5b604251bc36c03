#include "FramePacer.h"

#include "platform/WindowPresence.h"

namespace orvane
{
namespace
{
constexpr double nativeAnswerMs = 20.0;

bool isPeerViewable (juce::ComponentPeer& peer)
{
    static void* lastWindow = nullptr;
    static double lastAskedMs = -1.0e9;
    static bool lastAnswer = true;

    const double now = juce::Time::getMillisecondCounterHiRes();
    void* window = peer.getNativeHandle();
    if (window != lastWindow || now - lastAskedMs > nativeAnswerMs || now < lastAskedMs)
    {
        lastWindow = window;
        lastAskedMs = now;
        lastAnswer = platform::isNativeWindowViewable (peer);
    }
    return lastAnswer;
}
} // namespace

bool isOnScreen (juce::Component& c)
{
    if (!c.isShowing())
        return false;
    auto* peer = c.getPeer();
    return peer != nullptr && !peer->isMinimised() && isPeerViewable (*peer);
}

void FramePacer::start()
{
    started = true;
    idle = false;
    timer.startTimer (frameMs);
}

int FramePacer::framesDue()
{
    // Not yet started, or on no window at all (never attached, rendered
    // offscreen): frames run as they always do; repaints reach nothing.
    if (!started || owner.getPeer() == nullptr)
        return 1;

    if (!isOnScreen (owner))
    {
        if (!idle)
        {
            idle = true;
            idleSinceMs = juce::Time::getMillisecondCounterHiRes();
            timer.startTimer (watchMs);
        }
        return 0;
    }
    return idle ? wake() : 1;
}

int FramePacer::wake()
{
    if (!idle || !isOnScreen (owner))
        return 0;

    idle = false;
    timer.startTimer (frameMs);
    const double missed = (juce::Time::getMillisecondCounterHiRes() - idleSinceMs) / (double) frameMs;
    return juce::jmax (1, juce::roundToInt (missed));
}
} // namespace orvane

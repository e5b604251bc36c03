#include "FramePacer.h"

#include "platform/WindowPresence.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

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
    // Visible up to its window; JUCE's isShowing() would ask the window
    // system once more, whether the window is minimised, which the native
    // answer covers.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (!p->isVisible())
            return false;
    auto* peer = c.getPeer();
    return peer != nullptr && isPeerViewable (*peer);
}

/** The look of every idle pacer in the module, from a thread of its own
    that asks every watchMs, once per window, whether their windows can be
    seen again: the host's thread sleeps meanwhile. When one can, the pacers
    look on the message thread. Runs while a pacer is idle. */
class IdleWatch : private juce::Thread
{
public:
    static void add (FramePacer& pacer)
    {
        const std::scoped_lock lock (mutex);
        idlePacers.push_back ({&pacer, pacer.owner.getPeer()->getNativeHandle()});
        if (instance == nullptr)
        {
            instance = new IdleWatch();
            instance->startThread();
        }
    }

    static void remove (FramePacer& pacer)
    {
        IdleWatch* finished = nullptr;
        {
            const std::scoped_lock lock (mutex);
            idlePacers.erase (std::remove_if (idlePacers.begin(), idlePacers.end(), [&] (const auto& e)
                                              { return e.pacer == &pacer; }),
                              idlePacers.end());
            if (idlePacers.empty())
                finished = std::exchange (instance, nullptr);
        }
        if (finished != nullptr)
        {
            finished->signalThreadShouldExit();
            finished->notify();
            finished->stopThread (-1);
            delete finished;
        }
    }

private:
    struct Entry
    {
        FramePacer* pacer;
        void* window;
    };

    IdleWatch()
        : juce::Thread ("ORVANE idle watch")
    {
    }

    void run() override
    {
        platform::WindowWatcher watcher;
        while (!threadShouldExit())
        {
            wait (FramePacer::watchMs);
            if (threadShouldExit())
                break;
            watcher.sendPendingRequests();
            std::vector<void*> windows;
            {
                const std::scoped_lock lock (mutex);
                for (const auto& e : idlePacers)
                    if (std::find (windows.begin(), windows.end(), e.window) == windows.end())
                        windows.push_back (e.window);
            }
            for (auto* window : windows)
                if (watcher.isViewable (window))
                    juce::MessageManager::callAsync ([window]
                                                     { look (window); });
        }
    }

    // Message thread: the pacers of a window that can be seen again run their
    // frame, which wakes them; a pacer deleted since is no longer listed.
    static void look (void* window)
    {
        std::vector<FramePacer*> due;
        {
            const std::scoped_lock lock (mutex);
            for (const auto& e : idlePacers)
                if (e.window == window)
                    due.push_back (e.pacer);
        }
        for (auto* pacer : due)
        {
            {
                const std::scoped_lock lock (mutex);
                if (std::none_of (idlePacers.begin(), idlePacers.end(), [&] (const auto& e)
                                  { return e.pacer == pacer; }))
                    continue;
            }
            pacer->timer.timerCallback();
        }
    }

    static inline std::mutex mutex;
    static inline std::vector<Entry> idlePacers;
    static inline IdleWatch* instance = nullptr;
};

FramePacer::~FramePacer()
{
    IdleWatch::remove (*this);
}

void FramePacer::start()
{
    started = true;
    if (idle)
        IdleWatch::remove (*this);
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
            timer.stopTimer();
            IdleWatch::add (*this);
            tellSight (false);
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
    IdleWatch::remove (*this);
    timer.startTimer (frameMs);
    tellSight (true);
    const double missed = (juce::Time::getMillisecondCounterHiRes() - idleSinceMs) / (double) frameMs;
    return juce::jmax (1, juce::roundToInt (missed));
}

void FramePacer::tellSight (bool onScreen)
{
    if (auto* listener = owner.findParentComponentOfClass<SightListener>())
        listener->sightChanged (onScreen);
}
} // namespace orvane

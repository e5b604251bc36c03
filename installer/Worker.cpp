#include "Worker.h"

namespace orvane::installer
{
Worker::Worker (InstallPlan planToCopy)
    : juce::Thread ("ORVANE install")
    , plan (std::move (planToCopy))
{
}

Worker::~Worker()
{
    stopAndWait (5000);
}

void Worker::run()
{
    for (const auto& group : plan)
    {
        for (const auto& item : group.items)
        {
            const auto err = copyOne (item);
            if (err.isNotEmpty())
            {
                const juce::ScopedLock sl (lock);
                error = err;
                finished = true;
                return;
            }
        }
        ++placedCount;
        wait (260);
        if (threadShouldExit())
            return;
    }
    finished = true;
}

juce::String Worker::getError() const
{
    const juce::ScopedLock sl (lock);
    return error;
}

void Worker::stopAndWait (int timeoutMs)
{
    // Never killed by force: a thread cancelled inside a file copy could hold
    // the allocator's or the file system's locks.
    signalThreadShouldExit();
    notify();
    if (!waitForThreadToExit (timeoutMs))
        waitForThreadToExit (-1);
}
} // namespace orvane::installer

#pragma once

#include "InstallPlan.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace orvane::installer
{
/** Copies a plan group by group on its own thread, pausing 260 ms after each
    group so the view can fly one knob per finished group. The first error ends
    the run. The view polls placedCount and finished; getError takes the lock. */
class Worker : public juce::Thread
{
public:
    /** Takes over the plan; the owner calls startThread. */
    explicit Worker (InstallPlan planToCopy);

    /** Waits for the run to end: a group being copied is always finished, so
        no copy runs on into a deleted worker. */
    ~Worker() override;

    void run() override;

    /** The error text of the run, empty while none (any thread). */
    juce::String getError() const;

    /** Asks the run to end after the current group and waits up to timeoutMs;
        if the copy is still busy then, waits on until it ends. */
    void stopAndWait (int timeoutMs);

    std::atomic<int> placedCount{0};   ///< groups completely copied
    std::atomic<bool> finished{false}; ///< set when the run ended, with or without error

private:
    InstallPlan plan;
    juce::CriticalSection lock;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
};
} // namespace orvane::installer

/*
 * Runs the copying thread on plans made from temporary bundles and polls its atomics from the test
 * thread. placedCount tells how many groups are done, finished that the run ended by itself, and
 * getError why it failed; the files at the destination are then checked against these.
 */
#include "InstallerFixture.h"

#include <Worker.h>

namespace orvane::installer::test
{
namespace
{
// Tests the condition first, so one that already holds returns without a sleep.
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}
} // namespace

using WorkerTest = InstallFixture;

TEST_F (WorkerTest, CopiesEveryGroupThenFinishes)
{
    addBundle ("ORVANE Nubrel.vst3");
    addBundle ("ORVANE Tamsel.vst3");
    addApplication();
    const auto plan = findPlugins (download);
    ASSERT_EQ (plan.size(), 2u);

    Worker worker (plan);
    EXPECT_EQ (worker.getThreadName(), "ORVANE install");
    worker.startThread();
    ASSERT_TRUE (waitUntil ([&]
                            { return worker.finished.load(); }));
    // Two bundles and the application make two groups, so the application does not count on its
    // own.
    EXPECT_EQ (worker.placedCount.load(), 2);
    EXPECT_EQ (worker.getError(), juce::String());
    EXPECT_TRUE (vst3Destination().getChildFile ("ORVANE Tamsel.vst3").isDirectory());
    EXPECT_TRUE (appDestination().getChildFile (applicationFileName()).existsAsFile());
}

TEST_F (WorkerTest, SecondGroupFailingStopsTheRun)
{
    InstallPlan plan;
    addToPlan (plan, addBundle ("ORVANE Nubrel.vst3"), vst3Destination());
    const auto blocker = root.getChildFile ("blocker");
    blocker.replaceWithText ("x");
    addToPlan (plan, addBundle ("ORVANE Krevin.vst3"), blocker.getChildFile ("VST3"));
    addToPlan (plan, addBundle ("ORVANE Lunvik.vst3"), vst3Destination());

    Worker worker (plan);
    worker.startThread();
    ASSERT_TRUE (waitUntil ([&]
                            { return worker.finished.load(); }));
    // A failure sets finished too, so getError is what tells it from success; the count keeps the
    // group placed before it.
    EXPECT_EQ (worker.placedCount.load(), 1);
    EXPECT_EQ (worker.getError(), "Couldn't create " + blocker.getChildFile ("VST3").getFullPathName());
    EXPECT_FALSE (vst3Destination().getChildFile ("ORVANE Lunvik.vst3").exists()) << "copied past the failure";
}

TEST_F (WorkerTest, StopRequestEndsAfterTheCurrentGroupWithoutFinishing)
{
    addAllBundles();
    Worker worker (findPlugins (download));
    worker.startThread();
    ASSERT_TRUE (waitUntil ([&]
                            { return worker.placedCount.load() >= 1; }));
    worker.stopAndWait (5000);
    EXPECT_FALSE (worker.isThreadRunning());
    // A stop leaves finished false and the error empty, which sets it apart from both a full run
    // and a failed one.
    EXPECT_FALSE (worker.finished.load());
    EXPECT_LT (worker.placedCount.load(), 12);
    EXPECT_EQ (worker.getError(), juce::String());
}
} // namespace orvane::installer::test

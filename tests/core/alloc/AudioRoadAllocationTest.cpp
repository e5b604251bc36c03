/*
 * Checks that processing audio makes no heap allocation once the processor is prepared. The first
 * test shows that the counter registers allocations at all, since a zero from a dead hook would
 * prove nothing. The second runs float, double, silent and oversized blocks under a live counter
 * and expects zero.
 */
#include "Nubrel.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane
{
namespace
{

TEST (Allocation, TheHookSeesAllocations)
{
    test::AllocationCounter counter;
    // Stored through volatile so the compiler cannot drop the malloc/free pair.
    void* volatile p = std::malloc (16);
    auto v = std::make_unique<int> (3);
    std::free (p);
    EXPECT_GE (counter.count(), 2);
}

// The offset carries the sine on from block to block, and ch + 1 gives the channels different
// frequencies.
template <typename Sample>
void fill (juce::AudioBuffer<Sample>& b, int offset)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, (Sample) (0.5 * std::sin (0.01 * (i + offset) * (ch + 1))));
}

TEST (Allocation, AudioRoadAndNubrelAllocateNothingAfterPrepare)
{
    Nubrel p;
    p.prepareToPlay (48000.0, 512);
    p.sprinkleState.store ((int) SprinkleState::listening); // the capture path too

    // The buffers are made before the counter starts, so their own memory stays out of the count.
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> single (2, 512);
    juce::AudioBuffer<float> longBlock (2, 2000); // larger than prepared: chunked
    juce::AudioBuffer<double> dbl (2, 512);
    juce::AudioBuffer<float> quiet (2, 512);
    quiet.clear();

    int allocationsSeen = 0;
    {
        test::AllocationCounter counter;

        for (int block = 0; block < 200; ++block)
        {
            fill (single, block * 512);
            p.processBlock (single, midi);
            fill (dbl, block * 512);
            p.processBlock (dbl, midi);
            p.processBlock (quiet, midi);

            if (block % 20 == 0)
            {
                fill (longBlock, block);
                p.processBlock (longBlock, midi);
            }

            if (block == 100)
            {
                // Parameters move between blocks; the change itself is not the audio road's.
                counter.pause();
                p.setCurrentProgram (6);
                counter.resume();
            }
        }

        // Read while the counter is alive, but checked after its scope, because the test framework
        // may allocate.
        allocationsSeen = counter.count();
    }

    EXPECT_EQ (allocationsSeen, 0);
    // Shows that the capture path really ran, so the zero above covers it too.
    EXPECT_GT (p.captureCount.load(), 0);
}

} // namespace
} // namespace orvane

// The suppressor's spectral frames run on the audio thread: no heap use there.
#include "Hobrin.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace orvane
{
namespace
{

// Proves that the counter notices a plain heap allocation; without this, the zero expected in the
// next test could come from a counter that sees nothing.
TEST (HobrinAllocation, TheHookSeesAllocations)
{
    test::AllocationCounter counter;
    auto v = std::make_unique<int> (3);
    EXPECT_GE (counter.count(), 1);
}

TEST (HobrinAllocation, FramesAllocateNothingAfterPrepare)
{
    for (const double rate : {48000.0, 96000.0})
    {
        SCOPED_TRACE (rate);
        Hobrin h;
        h.setRateAndBufferSizeDetails (rate, 256);
        h.prepareToPlay (rate, 256);

        // Blocks larger than the prepared size go through in chunks.
        juce::AudioBuffer<float> single (2, 1000);
        juce::AudioBuffer<double> twice (2, 1000);
        std::mt19937 rng (3);
        std::normal_distribution<float> dist (0.0f, 0.1f);
        juce::MidiBuffer midi;

        // Created only after the processor, the buffers and the random source are set up, since
        // their own allocations would be counted too.
        test::AllocationCounter counter;
        for (int block = 0; block < 40; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 1000; ++i)
                {
                    single.setSample (ch, i, dist (rng));
                    twice.setSample (ch, i, (double) dist (rng));
                }

            h.processBlock (single, midi);
            h.processBlock (twice, midi);
        }
        EXPECT_EQ (counter.count(), 0);
        // Shows that the blocks got far enough to produce a noise curve, so the zero count does
        // not come from frames that never ran.
        EXPECT_TRUE (h.noiseCurveReady.load());
    }
}

} // namespace
} // namespace orvane

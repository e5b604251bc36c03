// One effect (chosen at build time) run as the host's audio thread runs it:
// after prepareToPlay, processing allocates nothing, in 32- and 64-bit blocks,
// short and long, through silence and signal and across a program change.
#include ORVANE_EFFECT_HEADER

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane
{
namespace
{

template <typename Sample>
void fill (juce::AudioBuffer<Sample>& b, int offset)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, (Sample) (0.7 * std::sin (0.013 * (i + offset) * (ch + 1)) * std::sin (0.0007 * (i + offset))));
}

TEST (ORVANE_EFFECT_SUITE, ProcessingAllocatesNothingAfterPrepare)
{
    ORVANE_EFFECT_CLASS p;
    p.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> single (2, 512), shortBlock (2, 32), quiet (2, 512);
    juce::AudioBuffer<double> dbl (2, 512);
    quiet.clear();

    test::AllocationCounter counter;
    for (int block = 0; block < 100; ++block)
    {
        fill (single, block * 512);
        p.processBlock (single, midi);
        fill (dbl, block * 512);
        p.processBlock (dbl, midi);
        fill (shortBlock, block * 32);
        p.processBlock (shortBlock, midi);
        p.processBlock (quiet, midi);

        if (block == 50)
        {
            // Parameters move between blocks; the change itself is not the audio road's.
            counter.pause();
            p.setCurrentProgram (3);
            counter.resume();
        }
    }
    EXPECT_EQ (counter.count(), 0);
}

} // namespace
} // namespace orvane

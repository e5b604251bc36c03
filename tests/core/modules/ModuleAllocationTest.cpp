// The modules' per-block processing must not touch the heap.
#include "ModuleSignals.h"
#include "modules/CompModule.h"
#include "modules/DeEssModule.h"
#include "modules/EqModule.h"
#include "modules/HarmonicsModule.h"
#include "modules/OptoModule.h"
#include "modules/WidthModule.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane
{
namespace
{

// Guards the test below: with a dead hook, its count of zero would prove nothing.
TEST (ModuleAllocation, TheHookSeesAllocations)
{
    test::AllocationCounter counter;
    auto v = std::make_unique<int> (3);
    EXPECT_GE (counter.count(), 1);
}

TEST (ModuleAllocation, ProcessingAllocatesNothingAfterPrepare)
{
    EqModule eq;
    CompModule comp;
    DeEssModule deEss;
    HarmonicsModule harmonics;
    OptoModule opto;
    WidthModule width;
    // Non-zero gains and a low cut above 10.5 Hz make the equaliser's sections run, as flat ones
    // would be skipped and tell nothing.
    eq.bandGainDb = {3.0, -2.0, 1.0, 1.0, 2.0, 4.0};
    eq.lowCutHz = 70.0;
    width.haasMs = 5.0;

    // Setup may use the heap, for example to size the width module's delay lines, so it has to be
    // finished before counting starts.
    eq.prepare (48000.0);
    comp.prepare (48000.0);
    deEss.prepare (48000.0);
    harmonics.reset (48000.0);
    opto.prepare (48000.0);
    width.prepare (48000.0);

    auto block = orvane::test::noise (512, 0.7);

    test::AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
    {
        // Switching between stereo and mono in every pass also covers a change of channel count
        // without a new prepare.
        for (int channels : {2, 1})
        {
            eq.process (block.data(), channels, block.size());
            comp.process (block.data(), channels, block.size());
            deEss.process (block.data(), channels, block.size());
            harmonics.process (block.data(), channels, block.size());
            opto.process (block.data(), channels, block.size());
            width.process (block.data(), channels, block.size());
        }
    }
    EXPECT_EQ (counter.count(), 0);
}

} // namespace
} // namespace orvane

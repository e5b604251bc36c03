// Behaviour every module shares: block boundaries and prepare must not change
// the sound, and the channel counts the hosts give are handled.
#include "ModuleSignals.h"
#include "modules/CompModule.h"
#include "modules/DeEssModule.h"
#include "modules/EqModule.h"
#include "modules/HarmonicsModule.h"
#include "modules/OptoModule.h"
#include "modules/WidthModule.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

using test::StereoBlock;

// Settings away from the defaults so that every path of a module runs.
void configure (OptoModule& m)
{
    m.peakReduction = 70.0;
    m.drive = 60.0;
    m.mix = 80.0;
    m.gainDb = 2.0;
}
void configure (HarmonicsModule& m)
{
    m.driveAmount = {60.0, 40.0, 50.0, 80.0};
    m.levelDb = {1.0, -2.0, 0.0, 3.0};
    m.character = 70.0;
}
void configure (WidthModule& m)
{
    m.widthPct = 170.0;
    m.spread = 60.0;
    m.haasMs = 3.0;
    m.centerDb = -1.0;
}
void configure (DeEssModule& m)
{
    m.thresholdDb = -40.0;
    m.frequencyHz = 5000.0;
}
void configure (CompModule& m)
{
    m.amount = 80.0;
    m.energy = 70.0;
    // High enough for the quiet passages of programme to fall below it, so the gate both closes
    // and opens.
    m.gateDb = -30.0;
    m.ceilingDb = -6.0;
}
void configure (EqModule& m)
{
    // One band stays at 0 dB, so a flat band runs beside boosted and cut ones.
    m.bandGainDb = {4.0, -3.0, 2.0, 0.0, 5.0, -6.0};
    m.lowCutHz = 80.0;
    m.outputDb = -1.5;
}

// This module is prepared through reset. The overload gives the typed tests one name for both
// cases, and as a non-template it is preferred to the template below.
void prepareModule (HarmonicsModule& m, double rate) { m.reset (rate); }
template <typename M>
void prepareModule (M& m, double rate)
{
    m.prepare (rate);
}

// Noise with quiet passages, so that gates, cells and envelopes both rise and fall.
StereoBlock programme (size_t length)
{
    auto b = test::noise (length, 0.9, 77);
    for (size_t i = 0; i < length; ++i)
    {
        // Every third stretch of 700 samples is about 34 dB quieter: samples 0 to 699 are quiet,
        // 700 to 2099 loud, and 2100 starts the next quiet stretch.
        const double swell = (i / 700) % 3 == 0 ? 0.02 : 1.0;
        b.left[i] *= swell;
        b.right[i] *= swell;
    }
    return b;
}

// TypeParam is each listed module in turn. A new module joins by being added to the list with a
// configure overload, plus a prepareModule overload if it has no prepare.
template <typename M>
class EveryModule : public ::testing::Test
{
};

using Modules = ::testing::Types<OptoModule, HarmonicsModule, WidthModule, DeEssModule, CompModule, EqModule>;
TYPED_TEST_SUITE (EveryModule, Modules);

TYPED_TEST (EveryModule, SplitBlocksSoundLikeOneBlock)
{
    const auto input = programme (6000);

    TypeParam whole;
    configure (whole);
    prepareModule (whole, 48000.0);
    // process works in place, so each run needs its own copy of the input.
    auto one = input;
    whole.process (one.data(), 2, one.size());

    TypeParam split;
    configure (split);
    prepareModule (split, 48000.0);
    auto pieces = input;
    int offset = 0;
    // The lengths include 1 and 0, so an empty block must not disturb the states. They add up to
    // 4000, and the call after the loop takes the remaining 2000 samples.
    for (int length : {1, 0, 127, 512, 3, 2000, 1357})
    {
        auto ptrs = pieces.from (offset);
        split.process (ptrs.data(), 2, length);
        offset += length;
    }
    auto rest = pieces.from (offset);
    split.process (rest.data(), 2, pieces.size() - offset);

    // Exact equality means that every state has to carry over a block boundary and that nothing
    // audible may depend on where a block starts.
    EXPECT_EQ (one.left, pieces.left);
    EXPECT_EQ (one.right, pieces.right);
}

TYPED_TEST (EveryModule, PrepareReproducesTheFirstOutput)
{
    const auto input = programme (4000);
    TypeParam m;
    configure (m);

    prepareModule (m, 44100.0);
    auto first = input;
    m.process (first.data(), 2, first.size());

    // Unrelated noise leaves the module in a different state. Anything that prepare fails to reset
    // would show up in the second run.
    auto other = test::noise (3000, 1.0, 5);
    m.process (other.data(), 2, other.size());

    prepareModule (m, 44100.0);
    auto again = input;
    m.process (again.data(), 2, again.size());

    EXPECT_EQ (first.left, again.left);
    EXPECT_EQ (first.right, again.right);
}

TYPED_TEST (EveryModule, OutputStaysFiniteAndBoundedOnHotNoise)
{
    // The level is far above full scale and the rate is the highest used here. The limit of 100
    // below only catches runaway output; it is not a level that modules promise.
    auto block = test::noise (20000, 4.0, 9);
    TypeParam m;
    configure (m);
    prepareModule (m, 96000.0);
    m.process (block.data(), 2, block.size());

    for (const auto* ch : {&block.left, &block.right})
        for (double v : *ch)
        {
            // A fatal assertion stops at the first bad sample instead of reporting thousands.
            ASSERT_TRUE (std::isfinite (v));
            ASSERT_LT (std::abs (v), 100.0);
        }
}

TYPED_TEST (EveryModule, AThirdChannelIsLeftAlone)
{
    auto block = test::noise (500, 0.5, 3);
    std::vector<double> third (500, 0.25);
    // All three pointers are passed with a count of 3, so the module itself has to stop after the
    // second channel.
    double* ptrs[3] = {block.left.data(), block.right.data(), third.data()};

    TypeParam m;
    configure (m);
    prepareModule (m, 48000.0);
    m.process (ptrs, 3, 500);

    EXPECT_EQ (third, std::vector<double> (500, 0.25));
}

// Every module but the width module, which leaves mono alone.
template <typename M>
class MonoCapableModule : public ::testing::Test
{
};

using MonoCapableModules = ::testing::Types<OptoModule, HarmonicsModule, DeEssModule, CompModule, EqModule>;
TYPED_TEST_SUITE (MonoCapableModule, MonoCapableModules);

// With one channel, channel 0 matches channel 0 of a stereo run fed the same
// signal on both sides (the detectors are linked).
TYPED_TEST (MonoCapableModule, MonoMatchesALinkedStereoRunOnChannelZero)
{
    auto block = programme (3000);
    // Equal sides give a linked detector the same level that it sees with a single channel.
    block.right = block.left;

    TypeParam mono;
    configure (mono);
    prepareModule (mono, 48000.0);
    // Copied before the stereo run, which overwrites block.
    auto monoIn = block.left;
    double* monoPtr[1] = {monoIn.data()};
    mono.process (monoPtr, 1, (int) monoIn.size());

    TypeParam stereo;
    configure (stereo);
    prepareModule (stereo, 48000.0);
    stereo.process (block.data(), 2, block.size());

    EXPECT_EQ (monoIn, block.left);
}

} // namespace
} // namespace orvane

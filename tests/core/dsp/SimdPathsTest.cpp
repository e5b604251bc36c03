/*
 * Runs the same input twice, with AVX2 allowed and then barred, and demands identical output bits.
 * Each case builds its own module or stage and rewrites two channels of seeded noise in place, so
 * neither run inherits filter or envelope state from the other. The switch outlives a run, so it
 * is set before each one and turned back on afterwards. A second test holds a two-lane filter
 * section to two one-channel sections, first sample by sample, then in the stored states.
 */
#include "dsp/ExpLanes.h"
#include "dsp/StereoSection.h"
#include "dsp/TanhStage.h"
#include "dsp/simd/Simd.h"
#include "modules/CompModule.h"
#include "modules/HarmonicsModule.h"
#include "modules/OptoModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
/** Two channels of seeded noise with bursts, from -60 dBFS to past clipping. */
std::vector<std::vector<double>> noise (int length, unsigned seed)
{
    std::mt19937_64 random (seed);
    std::normal_distribution<double> gauss (0.0, 1.0);
    std::vector<std::vector<double>> channels (2, std::vector<double> ((size_t) length));
    for (int n = 0; n < length; ++n)
    {
        // The level steps every 4000 samples and repeats after 16000: sample 9000 gives 9000 /
        // 4000 = 2, so 1.5, and sample 17000 gives 4 % 4 = 0, back to 0.001.
        const double level = (n / 4000) % 4 == 0 ? 0.001 : (n / 4000) % 4 == 1 ? 0.2
                                                       : (n / 4000) % 4 == 2   ? 1.5
                                                                               : 0.05;
        for (auto& channel : channels)
            channel[(size_t) n] = level * gauss (random);
    }
    return channels;
}

/** The output of a run with the AVX2 forms allowed or not. */
std::vector<std::vector<double>> runWith (bool avx2, const std::function<void (std::vector<std::vector<double>>&)>& run)
{
    simd::allowAvx2 (avx2);
    auto channels = noise (24000, 5);
    run (channels);
    simd::allowAvx2 (true);
    return channels;
}

/** Block sizes that end runs and chunks everywhere. */
template <typename Module>
void inBlocks (Module& module, std::vector<std::vector<double>>& channels, int count = 2)
{
    // One round of sizes is 882 samples, so 24000 samples take 27 rounds (23814) and a last block
    // cut from 512 to 186.
    const int sizes[] = {512, 1, 37, 64, 65, 3, 200};
    const int length = (int) channels[0].size();
    for (int start = 0, b = 0; start < length; ++b)
    {
        const int n = std::min (sizes[b % 7], length - start);
        double* blocks[] = {channels[0].data() + start, channels[1].data() + start};
        module.process (blocks, count, n);
        start += n;
    }
}
} // namespace

// Every user of a run-time AVX2 form, on the AVX2 and the baseline forms in
// one process: the same bits (where the processor or the build has no AVX2
// both runs take the baseline forms).
TEST (SimdPaths, AVX2AndBaselineFormsGiveTheSameBits)
{
    const std::pair<const char*, std::function<void (std::vector<std::vector<double>>&)>> cases[] = {
        {"expFour", [] (auto& ch)
         {
             // The factors spread the exponents: at level 1.5 the second has a standard deviation
             // of 450, so some pass 709, beyond which e^x overflows a double.
             for (size_t i = 0; i + 4 <= ch[0].size(); i += 4)
                 expFour (ch[0][i] * 30.0, ch[0][i + 1] * 300.0, ch[0][i + 2], -ch[0][i + 3] * 3.0, ch[1].data() + i);
         }},
        {"processTanhBlock", [] (auto& ch)
         {
             TanhStage stage;
             stage.shape (0.24);
             for (size_t start = 0; start < ch[0].size(); start += 300)
                 processTanhBlock (stage, ch[0].data() + start, (int) std::min<size_t> (300, ch[0].size() - start));
         }},
        {"OptoModule", [] (auto& ch)
         {
             OptoModule opto;
             opto.drive = 80.0;
             opto.prepare (48000.0);
             inBlocks (opto, ch);
             // There is no second prepare, so the limiting pass works on the first pass's output
             // and carries on from the state the module kept.
             opto.limit = true;
             inBlocks (opto, ch);
         }},
        {"OptoModule mono", [] (auto& ch)
         {
             OptoModule opto;
             opto.prepare (44100.0);
             inBlocks (opto, ch, 1);
         }},
        {"CompModule", [] (auto& ch)
         {
             CompModule comp;
             comp.amount = 90.0;
             comp.prepare (48000.0);
             inBlocks (comp, ch);
         }},
        {"HarmonicsModule", [] (auto& ch)
         {
             HarmonicsModule harmonics;
             harmonics.driveAmount = {90.0, 60.0, 40.0, 100.0};
             harmonics.reset (96000.0);
             inBlocks (harmonics, ch);
         }},
    };

    // Barring AVX2 must always work, while allowing it can only turn on what is available. The
    // recorded property shows whether the comparison really had two forms to compare.
    simd::allowAvx2 (false);
    EXPECT_FALSE (simd::avx2Enabled());
    simd::allowAvx2 (true);
    EXPECT_EQ (simd::avx2Enabled(), simd::avx2Available());
    RecordProperty ("avx2", simd::avx2Available() ? "on" : "off");

    for (const auto& [name, run] : cases)
    {
        const auto fast = runWith (true, run);
        const auto baseline = runWith (false, run);
        // Comparing bytes tells 0.0 from -0.0 and lets identical NaNs match, neither of which ==
        // would do.
        for (size_t c = 0; c < 2; ++c)
            ASSERT_EQ (std::memcmp (fast[c].data(), baseline[c].data(), fast[c].size() * sizeof (double)), 0) << name << " channel " << c;
    }
}

// One section of each channel in the two lanes: each channel's own bits, and
// with one channel only lane 0 goes back.
TEST (StereoSection, GivesEachChannelsOwnBitsAndStoresOnlyTheLanesInUse)
{
    BiquadSection left, right;
    designPeaking (left, 1000.0, 0.7, 9.0, 48000.0);
    designHighPass (right, 3000.0, 2.0, 48000.0);
    // Taken before any sample runs, so the reference sections start from the same states as the
    // lanes.
    auto ownLeft = left, ownRight = right;

    auto pair = StereoSection::of (left, right);
    const auto channels = noise (3000, 11);
    for (size_t n = 0; n < channels[0].size(); ++n)
    {
        const auto y = pair.process (StereoPair::of (channels[0][n], channels[1][n]));
        ASSERT_EQ (y.left(), ownLeft.process (channels[0][n])) << n;
        ASSERT_EQ (y.right(), ownRight.process (channels[1][n])) << n;
    }
    pair.storeStates (left, right);
    EXPECT_EQ (left.z1, ownLeft.z1);
    EXPECT_EQ (left.z2, ownLeft.z2);
    EXPECT_EQ (right.z1, ownRight.z1);
    EXPECT_EQ (right.z2, ownRight.z2);

    const auto untouched = right;
    // Both lanes hold the left section, and the flag limits the store to lane 0. Left has already
    // matched ownLeft, so one more 0.5 through ownLeft gives the state expected back.
    auto mono = StereoSection::of (left, left);
    mono.process (StereoPair::both (0.5));
    mono.storeStates (left, right, true);
    ownLeft.process (0.5);
    EXPECT_EQ (left.z1, ownLeft.z1);
    EXPECT_EQ (left.z2, ownLeft.z2);
    EXPECT_EQ (right.z1, untouched.z1);
    EXPECT_EQ (right.z2, untouched.z2);
}

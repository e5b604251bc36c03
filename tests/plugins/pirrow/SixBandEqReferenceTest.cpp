/*
 * Runs SixBandEq beside a plain form of the same signal path and demands equal bits in the
 * samples, the filter states and two of the coefficients. Both get the same settings and noise for
 * each block and carry their filter memory into the next, so an error in a state is caught at the
 * block where it arises.
 */
#include "SixBandEq.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
/** The equaliser written the plain way: every section designed on every
    call, one channel and one section at a time.
*/
struct PlainEq
{
    // Supplies the parameter fields only; the filtering runs on the sections below.
    SixBandEq settings;
    // For each channel, 0 to 5 are the bands, and 6 and 7 the two low cut stages, which share one
    // design.
    BiquadSection sections[2][8];

    void process (double* const* channels, int numChannels, int numSamples)
    {
        const auto lowCut = designLowCut (settings.lowCutHz, settings.sampleRate);
        for (auto& channel : sections)
        {
            for (int k = 0; k < 6; ++k)
            {
                const auto band = designBand (k, settings.freqHz[(size_t) k], settings.gainDb[(size_t) k], settings.q[(size_t) k], settings.sampleRate);
                // Only the coefficients are replaced. z1 and z2 carry on from the previous block,
                // even across a change of settings or rate.
                channel[k].b0 = band.b0;
                channel[k].b1 = band.b1;
                channel[k].b2 = band.b2;
                channel[k].a1 = band.a1;
                channel[k].a2 = band.a2;
            }
            for (int k = 6; k < 8; ++k)
            {
                channel[k].b0 = lowCut.b0;
                channel[k].b1 = lowCut.b1;
                channel[k].b2 = lowCut.b2;
                channel[k].a1 = lowCut.a1;
                channel[k].a2 = lowCut.a2;
            }
        }

        // The form of this expression matters: dividing by 20 instead could round differently, and
        // the comparison accepts no difference.
        const double outGain = std::pow (10.0, 0.05 * settings.outputDb);
        for (int c = 0; c < std::min (numChannels, 2); ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                double x = channels[c][i];
                // A low cut that is off and bands at exactly 0 dB are skipped, not run with
                // neutral coefficients, so their z1 and z2 freeze until they are used again. The
                // engine has to freeze them too.
                if (settings.lowCutHz > lowCutOffHz)
                    x = sections[c][7].process (sections[c][6].process (x));
                for (int k = 0; k < 6; ++k)
                    if (settings.gainDb[(size_t) k] != 0.0)
                        x = sections[c][k].process (x);
                channels[c][i] = x * outGain;
            }
    }
};
} // namespace

// Changing settings between blocks of every length, bands switching between
// 0 dB and back, the low cut on and off, one and two channels: the same bits
// as the plain form, and the states of a channel left out stay as they were.
TEST (SixBandEqReference, SameBitsAsThePlainFormWhateverChangesBetweenBlocks)
{
    // Counted only around the engine's own calls, which must not allocate.
    test::AllocationCounter allocations;
    allocations.pause();

    for (const int channelCount : {2, 1})
    {
        SCOPED_TRACE (channelCount);
        // Seeded anew for each channel count, and no draw depends on that count, so the stereo and
        // mono runs see the same settings and noise.
        std::mt19937 rng (5);
        std::uniform_real_distribution<double> unit (0.0, 1.0);

        SixBandEq eq;
        PlainEq plain;
        std::vector<double> a[2], b[2];
        const int lengths[] = {512, 1, 7, 32, 64, 3, 480, 16};

        for (int block = 0; block < 120; ++block)
        {
            for (int k = 0; k < 6; ++k)
            {
                const auto i = (size_t) k;
                // A third of the bands sit at exactly 0 dB in any block.
                const double pick = unit (rng);
                // From 0.8 up the band keeps its previous gain. New gains run from -18 to +18 dB
                // in steps of 0.1; a draw of 0.75 gives +9 dB.
                if (pick < 0.33)
                    eq.gainDb[i] = 0.0;
                else if (pick < 0.8)
                    eq.gainDb[i] = std::round ((unit (rng) - 0.5) * 36.0 * 10.0) / 10.0;
                if (unit (rng) < 0.3)
                    eq.freqHz[i] = 20.0 * std::pow (1000.0, unit (rng));
                if (unit (rng) < 0.3)
                    eq.q[i] = 0.2 + 7.8 * unit (rng);
            }
            if (unit (rng) < 0.3)
                eq.lowCutHz = unit (rng) < 0.4 ? 10.0 : 10.0 + 490.0 * unit (rng);
            if (unit (rng) < 0.2)
                eq.outputDb = unit (rng) < 0.5 ? 0.0 : (unit (rng) - 0.5) * 36.0;
            // The rate changes by plain assignment with no reset, so the engine must notice it in
            // process and redesign its sections while keeping their states.
            if (block == 60)
                eq.sampleRate = 96000.0;

            // Taken after the last change and before eq.process, so both forms work from the same
            // settings in this block.
            plain.settings = eq;
            const int n = lengths[block % 8];
            for (int c = 0; c < 2; ++c)
            {
                a[c].resize ((size_t) n);
                for (auto& x : a[c])
                    x = unit (rng) - 0.5;
                b[c] = a[c];
            }

            double* pa[2] = {a[0].data(), a[1].data()};
            double* pb[2] = {b[0].data(), b[1].data()};
            allocations.resume();
            eq.process (pa, channelCount, n);
            allocations.pause();
            plain.process (pb, channelCount, n);

            // Both channels are compared in the mono run too: neither form may write to channel 1,
            // so its noise must come back unchanged.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a[c][(size_t) i], b[c][(size_t) i]) << "block " << block << " channel " << c << " sample " << i;

            // A wrong state in a skipped section would stay silent until that section is switched
            // on again; comparing z1 and z2 shows it at once. Coefficients must match for channel
            // 1 even in mono.
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 8; ++k)
                {
                    ASSERT_EQ (eq.sections[(size_t) c][(size_t) k].z1, plain.sections[c][k].z1) << block << " " << c << " " << k;
                    ASSERT_EQ (eq.sections[(size_t) c][(size_t) k].z2, plain.sections[c][k].z2) << block << " " << c << " " << k;
                    ASSERT_EQ (eq.sections[(size_t) c][(size_t) k].b0, plain.sections[c][k].b0) << block << " " << c << " " << k;
                    ASSERT_EQ (eq.sections[(size_t) c][(size_t) k].a2, plain.sections[c][k].a2) << block << " " << c << " " << k;
                }
        }
    }

    // Covers all 240 engine calls, the first ones included, so memory set up lazily on the first
    // block would count as well.
    EXPECT_EQ (allocations.count(), 0);
}

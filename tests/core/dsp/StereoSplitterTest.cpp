/*
 * Feeds one noise stream to two crossover networks, one through the paired splitter and one a
 * channel at a time, and expects equal bands for each sample. Both networks live through all four
 * designs, so each round goes redesign, build the splitter, split, store.
 */
#include "dsp/StereoSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace orvane;

// Both channels in one register must give each channel's own bits, across a
// redesign between blocks, with the states handed back to the network.
TEST (StereoSplitter, GivesTheBitsOfEachChannelsOwnSplit)
{
    CrossoverNetwork together, apart;
    std::mt19937 random (3);
    std::normal_distribution<double> noise (0.0, 0.3);

    // Beside ordinary ascending splits there are three equal ones, and a descending set whose
    // 30000 Hz lies above the 24000 Hz Nyquist limit.
    const double designs[][3] = {{396.0, 639.0, 963.0}, {100.0, 100.0, 100.0}, {30000.0, 0.0, 0.0}, {80.0, 2500.0, 9000.0}};
    for (const auto& hz : designs)
    {
        designCrossovers (together, hz[0], hz[1], hz[2], 48000.0);
        designCrossovers (apart, hz[0], hz[1], hz[2], 48000.0);

        StereoSplitter pairs (together);
        for (int n = 0; n < 2000; ++n)
        {
            // The right channel is a tenth as loud but holds 0.9 for five samples in every 300, so
            // swapped or mixed lanes would show.
            const double left = noise (random), right = n % 300 < 5 ? 0.9 : noise (random) * 0.1;
            StereoSplitter::Pair bands[4];
            pairs.split (StereoSplitter::Pair{left, right}, bands);

            std::array<double, 4> expectedLeft, expectedRight;
            apart.split (0, left, expectedLeft);
            apart.split (1, right, expectedRight);
            for (size_t k = 0; k < 4; ++k)
            {
                ASSERT_EQ (bands[k][0], expectedLeft[k]) << "band " << k << " sample " << n;
                ASSERT_EQ (bands[k][1], expectedRight[k]) << "band " << k << " sample " << n;
            }
        }
        pairs.store (together);
        for (size_t c = 0; c < 2; ++c)
        {
            EXPECT_EQ (together.midSplit[c].highPass2.z1, apart.midSplit[c].highPass2.z1);
            EXPECT_EQ (together.lowSplit[c].lowPass1.z2, apart.lowSplit[c].lowPass1.z2);
            EXPECT_EQ (together.highSplit[c].highPass1.z2, apart.highSplit[c].highPass1.z2);
            EXPECT_EQ (together.lowBranchAllPass[c].z1, apart.lowBranchAllPass[c].z1);
            EXPECT_EQ (together.highBranchAllPass[c].z2, apart.highBranchAllPass[c].z2);
        }
    }
}

// A band compresses from an excess of -2 dB and expands below it: the lowest
// band just above and just below that edge.

#include "Krevin.h"
#include "SprinkleAnalysis.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;
using orvane::test::asMap;
using orvane::test::setParam;

TEST (KrevinSprinkle, ExcessEdgeBetweenCompressAndExpand)
{
    Krevin krevin;
    setParam (krevin, "x1", 40.0f);
    const double centre = std::sqrt (20.0 * 40.0);

    // The five bands below 40 Hz scaled until band 1's excess is the wanted figure.
    const auto withExcess = [&] (double wantedDb)
    {
        SprinkleReport r;
        r.heard = true;
        r.bandEnergy.fill (1.0e-6);
        r.levelDb = -20.0;
        r.loudDb = -14.0;
        r.quietDb = -26.0;
        r.crestDb = 12.0;
        double lo = 1.0e-3, hi = 1.0e3;
        for (int step = 0; step < 200; ++step)
        {
            const double k = std::sqrt (lo * hi);
            for (size_t i = 0; i < 5; ++i)
                r.bandEnergy[i] = 1.0e-6 * k;
            (bandExcessDb (r.bandEnergy, centre) < wantedDb ? lo : hi) = k;
        }
        return r;
    };

    struct Case
    {
        double excess;
        bool compresses;
    };
    for (const auto& c : {Case{-1.8, true}, Case{-2.2, false}})
    {
        const auto r = withExcess (c.excess);
        ASSERT_NEAR (bandExcessDb (r.bandEnergy, centre), c.excess, 1.0e-6);
        const auto range = asMap (krevin.suggestFromSprinkle (r))["rg1"];
        // A compressing band gets a cut of at least 3 dB, an expanding one a boost of 0.7 x -excess.
        if (c.compresses)
            EXPECT_EQ (range, -3.0f) << c.excess;
        else
            EXPECT_NEAR (range, (float) std::max (1.0, -0.7 * c.excess), 1.0e-4f) << c.excess;
    }
}

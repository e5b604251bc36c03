// Near-mono material needs a side at least 30 dB under the mid: a case on
// either side of that edge.

#include "Jaskow.h"
#include "SprinkleAnalysis.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::asMap;

TEST (JaskowSprinkle, SideLevelEdgeOfNearMono)
{
    struct Case
    {
        double sideDb;
        float width, spread, center;
    };
    for (const auto& c : {Case{-31.0, 150.0f, 60.0f, 0.0f}, Case{-29.0, 145.0f, 25.0f, -1.0f}})
    {
        SprinkleReport r;
        r.heard = true;
        r.bandEnergy.fill (1.0e-6);
        r.correlation = 0.99;
        r.sideDb = c.sideDb;
        Jaskow j;
        auto s = asMap (j.suggestFromSprinkle (r));
        EXPECT_EQ (s["width"], c.width) << c.sideDb;
        EXPECT_EQ (s["spread"], c.spread) << c.sideDb;
        EXPECT_EQ (s["center"], c.center) << c.sideDb;
    }
}

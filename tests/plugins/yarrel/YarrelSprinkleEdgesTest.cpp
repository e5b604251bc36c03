// The gate is suggested only when the median stands more than 20 dB over the
// noise floor: a case on either side of that edge.

#include "SprinkleAnalysis.h"
#include "Yarrel.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::asMap;

TEST (YarrelSprinkle, GateEdgeOfTwentyDbOverTheNoise)
{
    struct Case
    {
        double medianOverNoise;
        float gate;
    };
    for (const auto& c : {Case{20.5, -64.0f}, Case{19.5, -90.0f}})
    {
        SprinkleReport r;
        r.heard = true;
        r.levelDb = -20.0;
        r.crestDb = 14.0;
        r.loudDb = -14.0;
        r.quietDb = -24.0;
        r.noiseDb = -70.0;
        r.medianDb = r.noiseDb + c.medianOverNoise;
        Yarrel y;
        EXPECT_NEAR (asMap (y.suggestFromSprinkle (r))["gate"], c.gate, 1.0e-4f) << c.medianOverNoise;
    }
}

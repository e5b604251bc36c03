/*
 * Tests a filter that removes a constant offset and leaves audio at its level; reset sets the
 * coefficient for the sample rate and clears the history, so it comes before each run.
 */
#include "dsp/DcBlocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orvane;

TEST (DcBlocker, CoefficientIsA10HzCornerOnceReset)
{
    DcBlocker blocker;
    EXPECT_EQ (blocker.coefficient, 0.9995);
    blocker.reset (48000.0);
    // 2 * pi * 10 / 48000 = 0.001309, and the coefficient lies about that far below 1.
    EXPECT_NEAR (blocker.coefficient, 0.998692, 1e-6);
    blocker.reset (44100.0);
    EXPECT_NEAR (blocker.coefficient, 0.998576, 1e-6);
}

TEST (DcBlocker, RemovesDcAndPassesAudio)
{
    DcBlocker blocker;
    blocker.reset (48000.0);
    double y = 0.0;
    for (int n = 0; n < 48000; ++n)
        y = blocker.process (0.5);
    EXPECT_LT (std::abs (y), 1e-9);

    blocker.reset (48000.0);
    double peak = 0.0;
    for (int n = 0; n < 48000; ++n)
    {
        y = blocker.process (std::sin (2.0 * M_PI * 1000.0 * n / 48000.0));
        // The first half second is left out, so the start-up transient doesn't count towards the
        // peak.
        if (n > 24000)
            peak = std::max (peak, std::abs (y));
    }
    EXPECT_NEAR (peak, 1.0, 1e-3);
}

TEST (DcBlocker, ResetReproducesTheFirstOutput)
{
    DcBlocker blocker;
    auto run = [&]
    {
        std::vector<double> out;
        for (int n = 0; n < 300; ++n)
            out.push_back (blocker.process (0.3 + std::sin (0.1 * n)));
        return out;
    };
    blocker.reset (44100.0);
    const auto first = run();
    blocker.reset (44100.0);
    EXPECT_EQ (run(), first);
}

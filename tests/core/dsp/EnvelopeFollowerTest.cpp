/*
 * Tests a level follower that uses one coefficient while rising and another while falling, and the
 * function that derives both from times in milliseconds.
 */
#include "dsp/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;

TEST (EnvelopeFollower, CoefficientsFromTimes)
{
    struct Case
    {
        double attackMs, releaseMs, rate, attack, release;
    };
    // 10 ms at 48 kHz is 480 samples, hence exp(-1/480), and 120 ms is 5760. Zero and negative
    // times give 0, which means no smoothing.
    const Case cases[]{
        {0.0, 0.0, 48000.0, 0.0, 0.0},
        {-3.0, -100.0, 48000.0, 0.0, 0.0},
        {10.0, 120.0, 48000.0, std::exp (-1.0 / 480.0), std::exp (-1.0 / 5760.0)},
        {0.1, 0.0, 44100.0, std::exp (-1.0 / 4.41), 0.0},
    };
    for (const auto& c : cases)
    {
        const auto [attack, release] = attackReleaseCoefficients (c.attackMs, c.releaseMs, c.rate);
        EXPECT_DOUBLE_EQ (attack, c.attack);
        EXPECT_DOUBLE_EQ (release, c.release);
    }
}

TEST (EnvelopeFollower, RisesWithAttackAndFallsWithRelease)
{
    EnvelopeFollower envelope;
    envelope.setCoefficients (attackReleaseCoefficients (1.0, 10.0, 48000.0));

    // After one time constant a step has covered 1 - 1/e of the way.
    for (int n = 0; n < 48; ++n)
        envelope.step (1.0);
    EXPECT_NEAR (envelope.value, 1.0 - std::exp (-1.0), 1e-12);

    // The level is set directly so that the fall starts from exactly 1; 480 samples are the 10 ms
    // release.
    envelope.value = 1.0;
    for (int n = 0; n < 480; ++n)
        envelope.step (0.0);
    EXPECT_NEAR (envelope.value, std::exp (-1.0), 1e-12);

    // Zero coefficients follow the input at once.
    envelope.setCoefficients (attackReleaseCoefficients (0.0, 0.0, 48000.0));
    EXPECT_EQ (envelope.step (0.8), 0.8);
    EXPECT_EQ (envelope.step (0.1), 0.1);
}

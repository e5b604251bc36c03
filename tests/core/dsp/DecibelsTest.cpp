#include "dsp/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace orvane;

// The cheaper forms against the plain ones over every level a detector meets,
// from below the -240 dB floor to far above full scale.
TEST (Decibels, NaturalLogAndExpFormsStayWithinRoundingOfLog10AndPow)
{
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> exponent (-14.0, 4.0);
    double worstDb = 0.0, worstGain = 0.0, worstSquare = 0.0;
    volatile double two = 2.0; // kept from being folded into level * level
    for (int n = 0; n < 200000; ++n)
    {
        const double level = std::pow (10.0, exponent (random));
        worstDb = std::max (worstDb, std::abs (decibels (level) - 20.0 * std::log10 (std::max (1.0e-12, level))));

        const double db = -240.0 + 280.0 * (n / 200000.0);
        const double plain = std::pow (10.0, db * 0.05);
        worstGain = std::max (worstGain, std::abs (amplitudeOf (db) - plain) / plain);

        worstSquare = std::max (worstSquare, std::abs (level * level - std::pow (level, two)) / (level * level));
    }
    EXPECT_LE (worstDb, 2.0e-13);
    EXPECT_LE (worstGain, 1.0e-14);
    EXPECT_LE (worstSquare, 2.3e-16);
    EXPECT_EQ (decibels (0.0), decibels (1.0e-12));
    EXPECT_NEAR (decibels (0.0), -240.0, 1.0e-12);
}

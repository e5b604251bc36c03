#include "dsp/TanhStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
const std::array<double, 8> biases{0.0, 0.06, 0.24, 0.6, -0.8, 0.15, 0.3, -0.05};

// The stage written the plain way, on the C library's exp and log1p.
struct PlainStage
{
    double bias = 0.0, slope = 0.0, scale = 1.0, lastInput = 0.0, lastValue = 0.0;

    double antiderivative (double x) const
    {
        const double a = std::abs (x + bias);
        return (a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994530942 - slope * x) * scale;
    }

    void shape (double b)
    {
        bias = b;
        slope = std::tanh (b);
        scale = 1.0 / std::max (1.0e-6, 1.0 - slope * slope);
        lastValue = antiderivative (lastInput);
    }

    double process (double x)
    {
        const double F = antiderivative (x);
        const double dx = x - lastInput;
        const double y = std::abs (dx) > 1.0e-5 ? (F - lastValue) / dx
                                                : (std::tanh ((lastInput + x) * 0.5 + bias) - slope) * scale;
        lastInput = x;
        lastValue = F;
        return y;
    }
};

/** Inputs over the whole range a stage meets: smooth tones at levels from
    -100 dBFS to driven far past clipping, noise, exact and near repeats,
    the point where x + bias crosses 0, and values so large that the log term
    vanishes.
*/
std::vector<double> inputsFor (double bias, unsigned seed)
{
    std::mt19937_64 random (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> xs;
    for (double level : {1.0e-5, 1.0e-3, 0.05, 0.3, 1.0, 3.0, 10.0, 31.6, 200.0})
    {
        for (int n = 0; n < 3000; ++n)
            xs.push_back (level * std::sin (0.0021 * n * (1.0 + 0.001 * n)));
        for (int n = 0; n < 1000; ++n)
            xs.push_back (level * uniform (random));
    }
    for (int n = 0; n < 2000; ++n)
    {
        const double x = uniform (random) * 2.0;
        xs.push_back (x);
        xs.push_back (x);                                 // exact repeat
        xs.push_back (x + 0.9e-5);                        // near repeat
        xs.push_back (-bias + uniform (random) * 1.0e-6); // x + bias near 0
        xs.push_back (-bias + uniform (random) * 1.0e-12);
        xs.push_back (uniform (random) * 1.0e3);
    }
    xs.push_back (1.0e300);
    xs.push_back (-1.0e300);
    xs.push_back (0.0);
    return xs;
}
} // namespace

TEST (TanhStageLanes, SeveralAtOnceGiveTheBitsOfOneAtATime)
{
    for (int count : {1, 2, 3, 4, 5, 8})
    {
        std::array<TanhStage, 8> together, alone;
        std::vector<std::vector<double>> inputs;
        for (int i = 0; i < count; ++i)
        {
            together[(size_t) i].shape (biases[(size_t) i]);
            alone[(size_t) i].shape (biases[(size_t) i]);
            inputs.push_back (inputsFor (biases[(size_t) i], 7u + (unsigned) i));
        }

        const size_t length = inputs[0].size();
        std::array<double, 8> values{};
        for (size_t n = 0; n < length; ++n)
        {
            for (int i = 0; i < count; ++i)
                values[(size_t) i] = inputs[(size_t) i][n];
            processTanhStages (together.data(), values.data(), count);
            for (int i = 0; i < count; ++i)
            {
                const double expected = alone[(size_t) i].process (inputs[(size_t) i][n]);
                if (std::isnan (expected))
                    ASSERT_TRUE (std::isnan (values[(size_t) i]));
                else
                    ASSERT_EQ (values[(size_t) i], expected) << "count " << count << " stage " << i << " sample " << n;
                ASSERT_EQ (together[(size_t) i].lastValue, alone[(size_t) i].lastValue);
            }
        }
    }
}

// The quotient divides the antiderivative's rounding by the input step, so the
// plain form itself moves by up to 1e-15 / step between libm builds (glibc's
// fused-multiply-add variants against its baseline, which the stage matches bit
// for bit): the antiderivative must agree to about an ulp, and the output to
// that amplified by the step and no more.
TEST (TanhStageLanes, StaysWithinAnUlpOfThePlainFormBeforeTheQuotient)
{
    for (size_t i = 0; i < biases.size(); ++i)
    {
        TanhStage stage;
        PlainStage plain;
        stage.shape (biases[i]);
        plain.shape (biases[i]);

        double worstF = 0.0, worstY = 0.0;
        for (double x : inputsFor (biases[i], 100u + (unsigned) i))
        {
            const double dx = std::abs (x - plain.lastInput);
            const double F = tanhAntiderivative (stage, x), expectedF = plain.antiderivative (x);
            const double y = stage.process (x), expected = plain.process (x);
            if (!std::isfinite (expected))
                continue;
            const double unit = std::max (1.0, std::abs (expectedF));
            worstF = std::max (worstF, std::abs (F - expectedF) / unit);
            worstY = std::max (worstY, std::abs (y - expected) / (std::max (1.0, std::abs (expected)) + unit / std::max (dx, 1.0e-5)));
        }
        EXPECT_LE (worstF, 4.0e-16) << "bias " << biases[i];
        EXPECT_LE (worstY, 1.0e-15) << "bias " << biases[i];
    }
}

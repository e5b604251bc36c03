#include "dsp/ExpLanes.h"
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

TEST (TanhStageLanes, ABlockGivesTheBitsOfOneValueAtATime)
{
    const int blockSizes[] = {1, 2, 3, 5, 64, 65, 130, 7, 512};
    for (size_t i = 0; i < biases.size(); ++i)
    {
        TanhStage together, alone;
        together.shape (biases[i]);
        alone.shape (biases[i]);
        auto values = inputsFor (biases[i], 7u + (unsigned) i);
        const auto inputs = values;

        size_t start = 0;
        for (int b = 0; start < values.size(); ++b)
        {
            const auto length = std::min (values.size() - start, (size_t) blockSizes[b % 9]);
            processTanhBlock (together, values.data() + start, (int) length);
            start += length;
        }

        for (size_t n = 0; n < inputs.size(); ++n)
        {
            const double expected = alone.process (inputs[n]);
            if (std::isnan (expected))
                ASSERT_TRUE (std::isnan (values[n])) << "sample " << n;
            else
                ASSERT_EQ (values[n], expected) << "bias " << biases[i] << " sample " << n << " input " << inputs[n];
        }
        EXPECT_EQ (together.lastInput, alone.lastInput);
        EXPECT_EQ (together.lastValue, alone.lastValue);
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

TEST (ExpLanes, FourAtOnceGiveTheBitsOfOneAndStayWithinAnUlpOfStdExp)
{
    std::mt19937_64 random (21);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    for (int n = 0; n < 50000; ++n)
    {
        const double span = n % 4 == 0 ? 700.0 : n % 4 == 1 ? 40.0
                                             : n % 4 == 2   ? 1.0
                                                            : 1.0e-9;
        const double x[4] = {uniform (random) * span, uniform (random) * span, n % 7 == 0 ? 0.0 : uniform (random), -uniform (random) * span};
        double y[4];
        expFour (x[0], x[1], x[2], x[3], y);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ (y[i], expOne (x[i])) << x[i];
            const double plain = std::exp (x[i]);
            ASSERT_LE (std::abs (y[i] - plain), std::abs (plain) * 2.3e-16) << x[i];
        }
    }
}

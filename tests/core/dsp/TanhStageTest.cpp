/*
 * Tests a tanh waveshaper that works from the antiderivative of its curve, so an output is the
 * curve's average between the previous input and the current one. shape sets the curve from a
 * bias, and reset clears the input history.
 */
#include "dsp/TanhStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orvane;

namespace
{
// The plain curve without the averaging. Subtracting slope, which is tanh(bias), makes zero map to
// zero.
double transfer (const TanhStage& s, double x)
{
    return (std::tanh (x + s.bias) - s.slope) * s.scale;
}
} // namespace

TEST (TanhStage, ZeroMapsToZeroWithUnitySlopeForAnyBias)
{
    for (double bias : {0.0, 0.3, -0.8})
    {
        SCOPED_TRACE (bias);
        TanhStage stage;
        stage.shape (bias);
        stage.reset();
        EXPECT_NEAR (stage.process (0.0), 0.0, 1e-15);
        EXPECT_NEAR (stage.process (0.0), 0.0, 1e-15);

        // The difference quotient from 0 to 2e-3 is the curve near 1e-3.
        EXPECT_NEAR (stage.process (2.0e-3) / 1.0e-3, 1.0, 2e-3);
    }
}

TEST (TanhStage, AntiderivativeIsLnCoshAndNeverOverflows)
{
    TanhStage shape;
    shape.shape (0.4);
    EXPECT_NEAR (tanhAntiderivative (shape, 3.0), (std::log (std::cosh (3.4)) - std::tanh (0.4) * 3.0) * shape.scale, 1e-12);

    TanhStage plain;
    // cosh(1000) overflows a double, so a direct log(cosh(x)) would fail here. For large inputs
    // the result tends to |x| - ln 2.
    for (double x : {1000.0, -1000.0, 1.0e6})
    {
        const double f = tanhAntiderivative (plain, x);
        EXPECT_TRUE (std::isfinite (f));
        EXPECT_NEAR (f, std::abs (x) - std::log (2.0), 1e-9 * std::abs (x));
    }
}

TEST (TanhStage, SlowRampFollowsTheTransferCurveAcrossAReshape)
{
    TanhStage stage;
    stage.shape (0.25);
    stage.reset();

    double previous = 0.0;
    for (int n = 1; n <= 6000; ++n)
    {
        const double x = -3.0 + 1.0e-3 * n;
        if (n == 3000)
            stage.shape (-0.5); // between blocks: the next quotient must not jump
        const double y = stage.process (x);
        // The first sample is skipped because its step starts from the reset state, not from the
        // ramp. Later steps are 1e-3 long, so the average is very close to the curve at the
        // midpoint.
        if (n > 1)
        {
            ASSERT_NEAR (y, transfer (stage, 0.5 * (x + previous)), 1e-6) << "n " << n;
        }
        previous = x;
    }
}

TEST (TanhStage, NearlyEqualInputsUseTheMidpointCurve)
{
    TanhStage stage;
    stage.shape (0.2);
    stage.reset();
    stage.process (0.7);
    // With inputs this close the quotient would divide two tiny rounded differences. Exact
    // equality shows that the curve itself was evaluated at the midpoint.
    EXPECT_EQ (stage.process (0.7), transfer (stage, 0.7));
    EXPECT_EQ (stage.process (0.7 + 0.5e-5), transfer (stage, 0.7 + 0.25e-5));
}

TEST (TanhStage, ResetReproducesTheFirstOutput)
{
    TanhStage stage;
    stage.shape (0.6);
    stage.reset();
    std::vector<double> first, second;
    for (int n = 0; n < 200; ++n)
        first.push_back (stage.process (2.0 * std::sin (0.05 * n)));
    stage.reset();
    for (int n = 0; n < 200; ++n)
        second.push_back (stage.process (2.0 * std::sin (0.05 * n)));
    EXPECT_EQ (first, second);
}

/*
 * Saturates by dividing the change in the curve's antiderivative by the change in the input, which
 * averages the curve over the step. lastInput and lastValue must describe the same point of the
 * current curve.
 */
#include "dsp/TanhStage.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

double tanhAntiderivative (const TanhStage& shape, double x) noexcept
{
    // ln cosh u = |u| + ln (1 + e^(-2|u|)) - ln 2, which never overflows.
    const double a = std::abs (x + shape.bias);
    return (a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994530942 - shape.slope * x) * shape.scale;
}

void TanhStage::shape (double newBias) noexcept
{
    bias = newBias;
    slope = std::tanh (newBias);
    // The slope of tanh at the bias is 1 - slope^2, so its inverse restores unity gain; the floor
    // caps scale at 1e6.
    scale = 1.0 / std::max (1.0e-6, 1.0 - slope * slope);
    // The stored value belongs to the old curve; keeping it would make the next quotient mix two
    // antiderivatives and jump.
    lastValue = tanhAntiderivative (*this, lastInput);
}

void TanhStage::reset() noexcept
{
    lastInput = 0.0;
    lastValue = tanhAntiderivative (*this, 0.0);
}

double TanhStage::process (double x) noexcept
{
    const double F = tanhAntiderivative (*this, x);
    const double dx = x - lastInput;
    // A tiny step would magnify rounding error in the quotient, so the curve is read at the
    // midpoint of the two inputs instead.
    const double y = std::abs (dx) > 1.0e-5
                         ? (F - lastValue) / dx
                         : (std::tanh ((lastInput + x) * 0.5 + bias) - slope) * scale;
    lastInput = x;
    lastValue = F;
    return y;
}

} // namespace orvane

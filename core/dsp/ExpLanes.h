#pragma once

#include "dsp/ExpKernel.h"

#include <cmath>

namespace orvane
{

/** e^x of four values at once, into y[0..3], each within an ulp of std::exp:
    the same bits whatever the lanes. Finite values of
    magnitude 512 or more, and NaN, go to std::exp. The values come in
    registers: a vector load of values just stored one by one would stall.
*/
void expFour (double x0, double x1, double x2, double x3, double* y) noexcept;

/** One value with the bits of a lane of expFour. */
inline double expOne (double x) noexcept
{
    return std::abs (x) < 512.0 ? expTable (x) : std::exp (x);
}

} // namespace orvane

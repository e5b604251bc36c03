#include "dsp/ExpLanes.h"

#include "dsp/ExpKernel.h"

#include <cmath>

namespace orvane
{

namespace
{
#if ORVANE_SIMD_LANES
// The wider vectors live only inside always-inlined helpers, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

// By reference: a 32-byte vector passed by value would change the ABI
// outside an AVX function.
template <int W>
[[gnu::always_inline]] inline void expOf (const typename expkernel::Lanes<W>::Double& t, double* y) noexcept
{
    using V = typename expkernel::Lanes<W>::Double;
    using I = typename expkernel::Lanes<W>::Int;
    const I inRange = (V) ((I) t & 0x7fffffffffffffffLL) < 512.0;
    const V e = expLanes<V, I, W> (inRange ? t : 0.0);
    for (int i = 0; i < W; ++i)
        y[i] = inRange[i] != 0 ? e[i] : std::exp (t[i]);
}

void expFourTwoByTwo (double x0, double x1, double x2, double x3, double* y) noexcept
{
    expOf<2> (expkernel::Lanes<2>::Double{x0, x1}, y);
    expOf<2> (expkernel::Lanes<2>::Double{x2, x3}, y + 2);
}

#if ORVANE_SIMD_AVX2
ORVANE_SIMD_TARGET_AVX2 void expFourAvx2 (double x0, double x1, double x2, double x3, double* y) noexcept
{
    expOf<4> (expkernel::Lanes<4>::Double{x0, x1, x2, x3}, y);
}
#endif
#else
void expFourTwoByTwo (double x0, double x1, double x2, double x3, double* y) noexcept
{
    y[0] = expOne (x0);
    y[1] = expOne (x1);
    y[2] = expOne (x2);
    y[3] = expOne (x3);
}
#endif
} // namespace

void expFour (double x0, double x1, double x2, double x3, double* y) noexcept
{
#if ORVANE_SIMD_AVX2
    if (simd::avx2Enabled())
        return expFourAvx2 (x0, x1, x2, x3, y);
#endif
    expFourTwoByTwo (x0, x1, x2, x3, y);
}

} // namespace orvane

#include "dsp/ExpLanes.h"

#include "dsp/ExpKernel.h"

#include <cmath>

// The wider vectors live only inside always-inlined helpers, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace orvane
{

namespace
{
template <int W>
[[gnu::always_inline]] inline void expOf (typename expkernel::Lanes<W>::Double t, double* y) noexcept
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

#if ORVANE_DSP_AVX2
[[gnu::target ("avx2")]] void expFourAvx2 (double x0, double x1, double x2, double x3, double* y) noexcept
{
    expOf<4> (expkernel::Lanes<4>::Double{x0, x1, x2, x3}, y);
}

const bool hasAvx2 = __builtin_cpu_supports ("avx2");
#endif
} // namespace

void expFour (double x0, double x1, double x2, double x3, double* y) noexcept
{
#if ORVANE_DSP_AVX2
    if (hasAvx2)
        return expFourAvx2 (x0, x1, x2, x3, y);
#endif
    expFourTwoByTwo (x0, x1, x2, x3, y);
}

} // namespace orvane

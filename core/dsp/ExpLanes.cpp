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
[[gnu::always_inline]] inline void expOf (const double* x, double* y) noexcept
{
    using V = typename expkernel::Lanes<W>::Double;
    using I = typename expkernel::Lanes<W>::Int;
    V t;
    for (int i = 0; i < W; ++i)
        t[i] = x[i];

    const I inRange = (V) ((I) t & 0x7fffffffffffffffLL) < 512.0;
    const V e = expLanes<V, I, W> (inRange ? t : 0.0);
    for (int i = 0; i < W; ++i)
        y[i] = inRange[i] != 0 ? e[i] : std::exp (x[i]);
}

void expFourTwoByTwo (const double* x, double* y) noexcept
{
    expOf<2> (x, y);
    expOf<2> (x + 2, y + 2);
}

#if ORVANE_DSP_AVX2
[[gnu::target ("avx2")]] void expFourAvx2 (const double* x, double* y) noexcept
{
    expOf<4> (x, y);
}

const bool hasAvx2 = __builtin_cpu_supports ("avx2");
#endif
} // namespace

void expFour (const double* x, double* y) noexcept
{
#if ORVANE_DSP_AVX2
    if (hasAvx2)
        return expFourAvx2 (x, y);
#endif
    expFourTwoByTwo (x, y);
}

} // namespace orvane

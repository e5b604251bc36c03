#pragma once

// A table-driven exp (2^(k/128) from ExpTable.h and a degree-5 polynomial),
// written out so that several values can go through one vector with the same
// bits as one at a time: for |x| < 512 each result is within an ulp of any
// libm's exp. Internal to core/dsp.

#include "dsp/ExpTable.h"
#include "dsp/simd/Simd.h"

#include <cstdint>
#include <cstring>

namespace orvane
{
namespace expkernel
{

inline std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline double fromBits (std::uint64_t b) noexcept
{
    double x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

inline constexpr double invLn2N = 0x1.71547652b82fep0 * tableSize;
inline constexpr double negLn2HiN = -0x1.62e42fefa0000p-8;
inline constexpr double negLn2LoN = -0x1.cf79abc9e3b3ap-47;
inline constexpr double shift = 0x1.8p52;
inline constexpr double expC2 = 0x1.ffffffffffdbdp-2;
inline constexpr double expC3 = 0x1.555555555543cp-3;
inline constexpr double expC4 = 0x1.55555cf172b91p-5;
inline constexpr double expC5 = 0x1.1111167a4d017p-7;

#if ORVANE_SIMD_LANES
using simd::Lanes;
#endif

} // namespace expkernel

/** e^t for |t| < 512. */
inline double expTable (double t) noexcept
{
    using namespace expkernel;
    double kd = invLn2N * t + shift;
    const std::uint64_t ki = bitsOf (kd);
    kd -= shift;
    const double r = t + kd * negLn2HiN + kd * negLn2LoN;
    const auto index = 2 * (ki % tableSize);
    const double tail = fromBits (table[index]);
    const double scale = fromBits (table[index + 1] + (ki << 45));
    const double r2 = r * r;
    const double tmp = tail + r + r2 * (expC2 + r * expC3) + r2 * r2 * (expC4 + r * expC5);
    return scale + scale * tmp;
}

#if ORVANE_SIMD_LANES
#pragma GCC diagnostic push
// Always inlined, so the wider vectors never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"
/** expTable on each lane of a vector of W doubles (I: the matching int64 vector). */
template <typename V, typename I, int W>
[[gnu::always_inline]] inline V expLanes (V t) noexcept
{
    using namespace expkernel;
    V kd = invLn2N * t + shift;
    const I ki = (I) kd;
    kd -= shift;
    const V r = t + kd * negLn2HiN + kd * negLn2LoN;
    const I index = (ki & 127) * 2;
    V tail;
    I scaleBits;
    for (int i = 0; i < W; ++i)
    {
        tail[i] = fromBits (table[index[i]]);
        scaleBits[i] = (std::int64_t) table[index[i] + 1];
    }
    const V scale = (V) (scaleBits + (ki << 45));
    const V r2 = r * r;
    const V tmp = tail + r + r2 * (expC2 + r * expC3) + r2 * r2 * (expC4 + r * expC5);
    return scale + scale * tmp;
}
#pragma GCC diagnostic pop
#endif

} // namespace orvane

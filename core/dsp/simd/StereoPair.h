/*
 * Holds two doubles and does arithmetic on both, lane by lane, so that one pass of filter code can
 * serve two channels. ORVANE_SIMD_SSE2 selects at compile time either a single __m128d or two
 * plain doubles, with the same functions defined for each form. Code that keeps to of, both, the
 * accessors and the operators works in either build, while code that touches v, l or r directly
 * fits only one.
 */
#pragma once

#include "dsp/simd/Simd.h"

#include <algorithm>
#include <cmath>

#if ORVANE_SIMD_SSE2
#include <emmintrin.h>
#endif

namespace orvane
{

/** A sample of each of two channels, left in lane 0 and right in lane 1,
    worked on both at once: one SSE2 register, or two doubles in the plain
    form. Each lane gets exactly the arithmetic of one double.
*/
struct StereoPair
{
    // A plain declaration leaves both lanes indeterminate, whereas StereoPair{} zeroes them,
    // because the constructor is defaulted here.
    StereoPair() noexcept = default;
    StereoPair (double left, double right) noexcept
        : StereoPair (of (left, right))
    {
    }

    static StereoPair both (double x) noexcept;
    static StereoPair of (double left, double right) noexcept;

    double left() const noexcept;
    double right() const noexcept;
    /** Lane 0 (left) or 1 (right). */
    double operator[] (int lane) const noexcept { return lane == 0 ? left() : right(); }
    void storeLeft (double* to) const noexcept;
    void storeRight (double* to) const noexcept;

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept;
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept;
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept;
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept;
    // The gain is spread to both lanes first, so (4, 6) * 0.5 gives (2, 3).
    friend StereoPair operator* (StereoPair a, double g) noexcept { return a * both (g); }
    friend StereoPair operator* (double g, StereoPair a) noexcept { return both (g) * a; }

    /** The larger magnitude of the two lanes, as max (max (0, |left|), |right|). */
    double linkedPeak() const noexcept { return std::max (std::max (0.0, std::abs (left())), std::abs (right())); }

#if ORVANE_SIMD_SSE2
    __m128d v;
#else
    double l, r;
#endif
};

#if ORVANE_SIMD_SSE2
inline StereoPair StereoPair::of (double left, double right) noexcept
{
    // Must start from the default constructor: the two-argument one delegates to of and would
    // recurse without end.
    StereoPair p;
    // _mm_set_pd takes the high lane first, hence right before left; swapping them would exchange
    // the channels.
    p.v = _mm_set_pd (right, left);
    return p;
}
inline StereoPair StereoPair::both (double x) noexcept
{
    StereoPair p;
    p.v = _mm_set1_pd (x);
    return p;
}
inline double StereoPair::left() const noexcept { return _mm_cvtsd_f64 (v); }
// _mm_cvtsd_f64 reads only the low lane, so the high one is copied down first.
inline double StereoPair::right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
// Writes just eight bytes, so the target needs no 16-byte alignment and can be a single field of a
// larger struct.
inline void StereoPair::storeLeft (double* to) const noexcept { _mm_storel_pd (to, v); }
inline void StereoPair::storeRight (double* to) const noexcept { _mm_storeh_pd (to, v); }

namespace simdpair
{
// Wraps a result register as it is, lane 0 staying left; the SSE2 operators below return through
// it.
inline StereoPair make (__m128d v) noexcept
{
    StereoPair p;
    p.v = v;
    return p;
}
} // namespace simdpair

inline StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return simdpair::make (_mm_add_pd (a.v, b.v)); }
inline StereoPair operator- (StereoPair a, StereoPair b) noexcept { return simdpair::make (_mm_sub_pd (a.v, b.v)); }
inline StereoPair operator* (StereoPair a, StereoPair b) noexcept { return simdpair::make (_mm_mul_pd (a.v, b.v)); }
// The lanes divide independently: a zero divisor on the right leaves the left quotient unaffected.
inline StereoPair operator/ (StereoPair a, StereoPair b) noexcept { return simdpair::make (_mm_div_pd (a.v, b.v)); }
#else
inline StereoPair StereoPair::of (double left, double right) noexcept
{
    StereoPair p;
    p.l = left;
    p.r = right;
    return p;
}
inline StereoPair StereoPair::both (double x) noexcept { return of (x, x); }
inline double StereoPair::left() const noexcept { return l; }
inline double StereoPair::right() const noexcept { return r; }
inline void StereoPair::storeLeft (double* to) const noexcept { *to = l; }
inline void StereoPair::storeRight (double* to) const noexcept { *to = r; }
// The plain operators do one double operation per lane, as the SSE2 ones do: (3, 4) * (2, 0.5)
// gives (6, 2).
inline StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return StereoPair::of (a.l + b.l, a.r + b.r); }
inline StereoPair operator- (StereoPair a, StereoPair b) noexcept { return StereoPair::of (a.l - b.l, a.r - b.r); }
inline StereoPair operator* (StereoPair a, StereoPair b) noexcept { return StereoPair::of (a.l * b.l, a.r * b.r); }
inline StereoPair operator/ (StereoPair a, StereoPair b) noexcept { return StereoPair::of (a.l / b.l, a.r / b.r); }
#endif

} // namespace orvane

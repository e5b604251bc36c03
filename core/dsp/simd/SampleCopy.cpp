/*
 * Copies samples between float or double buffers and the double working buffers, turning
 * out-of-range and non-finite ones into 0 and measuring the peak. With SSE2, a vector loop takes
 * whole groups of four or two samples, folds its lanes into one peak, and leaves the rest to a
 * plain loop that continues from the same index and peak. copyIn measures the source before
 * replacement and raises a flag; copyOut measures what remains after replacement.
 */
#include "dsp/simd/SampleCopy.h"

#include "dsp/simd/Simd.h"

#include <algorithm>
#include <cmath>

#if ORVANE_SIMD_SSE2
#include <emmintrin.h>
#endif

// The plain loops finish what the SSE2 ones leave and are the whole copy in
// the plain build; std::max (peak, value) passes a NaN over as maxpd does.

namespace orvane
{
namespace simd
{

namespace
{
// Written as <= so that a NaN, which fails the comparison, takes the 0 branch. With limit 8, -8
// passes and -8.5 becomes 0.
inline double saneOrZero (double limit, double x) noexcept
{
    return std::abs (x) <= limit ? x : 0.0;
}

/** copyOut from sample i on, the largest magnitude so far given. */
template <typename Sample>
double copyOutFrom (int i, const double* src, Sample* dst, int n, double limit, double peak) noexcept
{
    // Starts where the vector loop stopped: with n = 7 and groups of four, i is 4 and samples 4 to
    // 6 are handled here.
    for (; i < n; ++i)
    {
        const auto y = saneOrZero (limit, src[i]);
        peak = std::max (peak, std::abs (y));
        dst[i] = (Sample) y;
    }
    return peak;
}

#if ORVANE_SIMD_SSE2
inline __m128d absOf (__m128d x) noexcept
{
    return _mm_and_pd (x, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
}

inline __m128d saneOrZero (double limit, __m128d x) noexcept
{
    // NaN fails the comparison too.
    return _mm_and_pd (x, _mm_cmple_pd (absOf (x), _mm_set1_pd (limit)));
}

inline double largestOf (__m128d m) noexcept
{
    return std::max (_mm_cvtsd_f64 (m), _mm_cvtsd_f64 (_mm_unpackhi_pd (m, m)));
}
#endif
} // namespace

// replaced is raised but never cleared, so one flag can gather several calls and the caller must
// initialise it. An infinity makes the returned peak infinite although dst receives 0.
double copyIn (const float* src, double* dst, int n, double limit, bool& replaced) noexcept
{
    int i = 0;
    double peak = 0.0;
#if ORVANE_SIMD_SSE2
    const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto bound = _mm_set1_ps ((float) limit);
    auto largest = _mm_setzero_ps();
    auto insane = _mm_setzero_ps();

    for (; i + 4 <= n; i += 4)
    {
        const auto x = _mm_loadu_ps (src + i);
        const auto magnitude = _mm_and_ps (x, absMask);
        // maxps returns its second operand when one is NaN.
        largest = _mm_max_ps (magnitude, largest);
        // Not-less-or-equal is true for a NaN as well, so a NaN is flagged even though it leaves
        // the peak alone.
        insane = _mm_or_ps (insane, _mm_cmpnle_ps (magnitude, bound));
        _mm_storeu_pd (dst + i, saneOrZero (limit, _mm_cvtps_pd (x)));
        // The conversion widens only the two low floats, so the high two are moved down first.
        _mm_storeu_pd (dst + i + 2, saneOrZero (limit, _mm_cvtps_pd (_mm_movehl_ps (x, x))));
    }

    // Folds four lanes to two, then to one: {1, 5, 3, 2} leaves 3 and 5 in the low lanes, then 5.
    largest = _mm_max_ps (largest, _mm_movehl_ps (largest, largest));
    peak = std::max (_mm_cvtss_f32 (largest), _mm_cvtss_f32 (_mm_shuffle_ps (largest, largest, 1)));
    replaced = replaced || _mm_movemask_ps (insane) != 0;
#endif
    for (; i < n; ++i)
    {
        peak = std::max (peak, (double) std::abs (src[i]));
        dst[i] = saneOrZero (limit, (double) src[i]);
        replaced = replaced || !(std::abs (src[i]) <= (float) limit);
    }

    return peak;
}

double copyIn (const double* src, double* dst, int n, double limit, bool& replaced) noexcept
{
    int i = 0;
    double peak = 0.0;
#if ORVANE_SIMD_SSE2
    const auto bound = _mm_set1_pd (limit);
    auto largest = _mm_setzero_pd();
    auto insane = _mm_setzero_pd();

    for (; i + 2 <= n; i += 2)
    {
        const auto x = _mm_loadu_pd (src + i);
        const auto magnitude = absOf (x);
        largest = _mm_max_pd (magnitude, largest);
        insane = _mm_or_pd (insane, _mm_cmpnle_pd (magnitude, bound));
        // Clears the lanes that fail the limit test and keeps the others bit for bit, the same
        // result as saneOrZero.
        _mm_storeu_pd (dst + i, _mm_andnot_pd (_mm_cmpnle_pd (magnitude, bound), x));
    }

    peak = largestOf (largest);
    replaced = replaced || _mm_movemask_pd (insane) != 0;
#endif
    for (; i < n; ++i)
    {
        peak = std::max (peak, std::abs (src[i]));
        dst[i] = saneOrZero (limit, src[i]);
        replaced = replaced || !(std::abs (src[i]) <= limit);
    }

    return peak;
}

double copyOut (const double* src, float* dst, int n, double limit) noexcept
{
    int i = 0;
    double peak = 0.0;
#if ORVANE_SIMD_SSE2
    auto largest = _mm_setzero_pd();

    for (; i + 4 <= n; i += 4)
    {
        const auto a = saneOrZero (limit, _mm_loadu_pd (src + i));
        const auto b = saneOrZero (limit, _mm_loadu_pd (src + i + 2));
        // Both inputs have been through saneOrZero, so no NaN can reach this maximum.
        largest = _mm_max_pd (_mm_max_pd (absOf (a), absOf (b)), largest);
        // Each conversion leaves its two floats in the low half; movelh joins them with a's first,
        // which keeps the sample order.
        _mm_storeu_ps (dst + i, _mm_movelh_ps (_mm_cvtpd_ps (a), _mm_cvtpd_ps (b)));
    }

    peak = largestOf (largest);
#endif
    return copyOutFrom (i, src, dst, n, limit, peak);
}

double copyOut (const double* src, double* dst, int n, double limit) noexcept
{
    int i = 0;
    double peak = 0.0;
#if ORVANE_SIMD_SSE2
    auto largest = _mm_setzero_pd();

    for (; i + 2 <= n; i += 2)
    {
        const auto y = saneOrZero (limit, _mm_loadu_pd (src + i));
        largest = _mm_max_pd (absOf (y), largest);
        _mm_storeu_pd (dst + i, y);
    }

    peak = largestOf (largest);
#endif
    return copyOutFrom (i, src, dst, n, limit, peak);
}

} // namespace simd
} // namespace orvane

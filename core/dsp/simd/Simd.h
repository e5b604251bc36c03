#pragma once

// The one place that knows the instruction sets. Everything else in the DSP
// uses StereoPair, the Lanes vectors and avx2Enabled() from here and compiles
// with any C++17 compiler. ORVANE_PLAIN_SIMD (a CMake option) builds the
// plain form of every path: the reference the fast forms are tested against,
// bit for bit.

#include <cstdint>

#if !defined(ORVANE_PLAIN_SIMD) && (defined(__SSE2__) || defined(_M_X64))
#define ORVANE_SIMD_SSE2 1
#else
#define ORVANE_SIMD_SSE2 0
#endif

// Several values in one vector through GCC's (and clang's) vector extensions.
#if !defined(ORVANE_PLAIN_SIMD) && defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
#define ORVANE_SIMD_LANES 1
#else
#define ORVANE_SIMD_LANES 0
#endif

// Four-lane AVX2 forms, chosen at run time (GCC and clang). On Windows only
// where the assembler makes aligned vector moves unaligned (core's CMake
// sets it for MinGW): GCC there cannot keep 32-byte spills aligned on the
// stack. Elsewhere the pairs give the same bits.
#if ORVANE_SIMD_LANES && defined(__GNUC__) && defined(__x86_64__) && (!defined(_WIN32) || defined(ORVANE_SIMD_UNALIGNED_MOVES))
#define ORVANE_SIMD_AVX2 1
#define ORVANE_SIMD_TARGET_AVX2 [[gnu::target ("avx2")]]
#else
#define ORVANE_SIMD_AVX2 0
#define ORVANE_SIMD_TARGET_AVX2
#endif

// GCC's vectoriser (12 at least) turns neighbouring a * b - c and a * b + c
// into one fused fmaddsub even with contraction off, once FMA is in the
// instruction set (-march=x86-64-v3): where FMA is, a function of such
// butterflies is not vectorised.
#if defined(__GNUC__) && !defined(__clang__) && defined(__FMA__)
#define ORVANE_SIMD_UNFUSED [[gnu::optimize ("no-tree-vectorize")]]
#else
#define ORVANE_SIMD_UNFUSED
#endif

namespace orvane
{
namespace simd
{

#if ORVANE_SIMD_LANES
/** W doubles, and the matching 64-bit integers, in one vector. */
template <int W>
struct Lanes
{
    typedef double Double __attribute__ ((vector_size (W * 8)));
    typedef std::int64_t Int __attribute__ ((vector_size (W * 8)));
};
#endif

namespace detail
{
extern bool avx2Allowed;
} // namespace detail

/** True when the AVX2 forms run: the processor has AVX2, the build has the
    forms, ORVANE_SIMD=baseline was not in the environment when the module
    loaded, and no test turned them off. One load. */
inline bool avx2Enabled() noexcept
{
    return detail::avx2Allowed;
}

/** True when the processor has AVX2 and the build has the AVX2 forms. */
bool avx2Available() noexcept;

/** Lets the AVX2 forms run where they can (true) or forces the baseline
    forms (false), for tests that compare the two in one process. Not
    thread-safe against a running block. */
void allowAvx2 (bool allowed) noexcept;

} // namespace simd
} // namespace orvane

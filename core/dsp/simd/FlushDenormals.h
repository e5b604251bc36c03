#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ORVANE_SIMD_MXCSR 1
#else
#include <juce_audio_basics/juce_audio_basics.h>
#define ORVANE_SIMD_MXCSR 0
#endif

namespace orvane
{
namespace simd
{

/** Sets flush-to-zero and denormals-are-zero for its lifetime and restores
    the caller's floating-point control afterwards (the plain build too: the
    bits depend on it).
*/
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if ORVANE_SIMD_MXCSR
        // Writing the control register stalls; many hosts have both bits set already.
        saved = _mm_getcsr();
        if (const auto wanted = saved | 0x8000u | 0x0040u; wanted != saved)
        {
            _mm_setcsr (wanted);
            changed = true;
        }
#endif
    }

    ~ScopedFlushDenormals() noexcept
    {
#if ORVANE_SIMD_MXCSR
        if (changed)
            _mm_setcsr (saved);
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if ORVANE_SIMD_MXCSR
    unsigned int saved = 0;
    bool changed = false;
#else
    juce::ScopedNoDenormals noDenormals;
#endif
};

} // namespace simd
} // namespace orvane

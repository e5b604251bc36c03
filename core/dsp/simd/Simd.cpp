#include "dsp/simd/Simd.h"

#include <cstdlib>
#include <cstring>

namespace orvane
{
namespace simd
{

namespace
{
bool processorHasAvx2() noexcept
{
#if ORVANE_SIMD_AVX2
    // Run from a static initialiser, possibly before the library's own.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

bool baselineForced() noexcept
{
    const char* wanted = std::getenv ("ORVANE_SIMD");
    return wanted != nullptr && std::strcmp (wanted, "baseline") == 0;
}

const bool available = processorHasAvx2();
} // namespace

bool detail::avx2Allowed = available && !baselineForced();

bool avx2Available() noexcept
{
    return available;
}

void allowAvx2 (bool allowed) noexcept
{
    detail::avx2Allowed = allowed && available;
}

} // namespace simd
} // namespace orvane

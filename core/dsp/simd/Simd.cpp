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
bool enabled = available && !baselineForced();
} // namespace

bool avx2Available() noexcept
{
    return available;
}

bool avx2Enabled() noexcept
{
    return enabled;
}

void allowAvx2 (bool allowed) noexcept
{
    enabled = allowed && available;
}

} // namespace simd
} // namespace orvane

#pragma once

namespace orvane
{
namespace simd
{

// The road's copies between the host's buffers and the DSP's. A sample that
// is not finite or whose magnitude is beyond limit becomes 0 on the way.

/** Copies n host samples into dst, setting replaced when any sample was
    replaced; returns the largest magnitude of src, a NaN not counting. */
double copyIn (const float* src, double* dst, int n, double limit, bool& replaced) noexcept;
double copyIn (const double* src, double* dst, int n, double limit, bool& replaced) noexcept;

/** Copies n DSP samples back to the host; returns the largest magnitude written. */
double copyOut (const double* src, float* dst, int n, double limit) noexcept;
double copyOut (const double* src, double* dst, int n, double limit) noexcept;

} // namespace simd
} // namespace orvane

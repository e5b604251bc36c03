#include "dsp/TanhStage.h"

#include "dsp/ExpKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The antiderivative's exp and log1p are the table-driven exp of ExpKernel.h
// and fdlibm's log1p, written out so that several stages can run in one vector
// with the same bits as one at a time. In plain double arithmetic (no fused
// multiply-add) they give exactly what glibc's baseline x86-64 libm gives; the
// anti-aliasing quotient magnifies any last-bit difference, so they must not
// be replaced by cheaper approximations.

namespace orvane
{

namespace
{
using expkernel::bitsOf;
using expkernel::fromBits;
#if ORVANE_SIMD_LANES
using expkernel::Lanes;
#endif

constexpr double ln2 = 0.69314718055994530942;

// Below exp (-40) the log1p term is under half an ulp of a >= 20, so clamping
// the exponent there changes no result.
constexpr double lowestExponent = -40.0;

constexpr double ln2Hi = 6.93147180369123816490e-01;
constexpr double ln2Lo = 1.90821492927058770002e-10;
constexpr double lp1 = 6.666666666666735130e-01;
constexpr double lp2 = 3.999999999940941908e-01;
constexpr double lp3 = 2.857142874366239149e-01;
constexpr double lp4 = 2.222219843214978396e-01;
constexpr double lp5 = 1.818357216161805012e-01;
constexpr double lp6 = 1.531383769920937332e-01;
constexpr double lp7 = 1.479819860511658591e-01;

inline std::int32_t highWord (double x) noexcept { return (std::int32_t) (bitsOf (x) >> 32); }

inline double withHighWord (double x, std::int32_t high) noexcept
{
    return fromBits ((bitsOf (x) & 0xffffffffull) | ((std::uint64_t) (std::uint32_t) high << 32));
}

// log1p (e) for 0 < e <= 1.
inline double log1pUnit (double x) noexcept
{
    const std::int32_t hx = highWord (x);
    std::int32_t k = 1, hu = 0;
    double f = 0.0, c = 0.0;

    if (hx < 0x3FDA827A)
    {
        if (hx < 0x3e200000)
            return hx < 0x3c900000 ? x : x - x * x * 0.5;
        k = 0;
        f = x;
        hu = 1;
    }

    if (k != 0)
    {
        double u = 1.0 + x;
        hu = highWord (u);
        k = (hu >> 20) - 1023;
        c = k > 0 ? 1.0 - (u - x) : x - (u - 1.0);
        c /= u;
        hu &= 0x000fffff;
        if (hu < 0x6a09e)
        {
            u = withHighWord (u, hu | 0x3ff00000);
        }
        else
        {
            k += 1;
            u = withHighWord (u, hu | 0x3fe00000);
            hu = (0x00100000 - hu) >> 2;
        }
        f = u - 1.0;
    }

    const double hfsq = 0.5 * f * f;
    if (hu == 0)
    {
        if (f == 0.0)
            return k == 0 ? 0.0 : k * ln2Hi + (c + k * ln2Lo);
        const double R = hfsq * (1.0 - 0.66666666666666666 * f);
        return k == 0 ? f - R : k * ln2Hi - ((R - (k * ln2Lo + c)) - f);
    }

    const double s = f / (2.0 + f);
    const double z = s * s;
    const double R1 = z * lp1, z2 = z * z;
    const double R2 = lp2 + z * lp3, z4 = z2 * z2;
    const double R3 = lp4 + z * lp5, z6 = z4 * z2;
    const double R4 = lp6 + z * lp7;
    const double R = R1 + z2 * R2 + z4 * R3 + z6 * R4;
    if (k == 0)
        return f - (hfsq - s * (hfsq + R));
    return k * ln2Hi - ((hfsq - (s * (hfsq + R) + (k * ln2Lo + c))) - f);
}

inline double midpointCurve (const TanhStage& s, double x) noexcept
{
    return (std::tanh ((s.lastInput + x) * 0.5 + s.bias) - s.slope) * s.scale;
}

#if ORVANE_SIMD_LANES
//==============================================================================
// The same steps on W stages at once, in the Lanes vectors.

// The wider vectors live only inside always-inlined helpers, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

template <int W>
[[gnu::always_inline]] inline void antiderivativeLanes (const TanhStage& shape, const double* xs, double* out) noexcept
{
    using V = typename Lanes<W>::Double;
    using I = typename Lanes<W>::Int;

    V x;
    for (int i = 0; i < W; ++i)
        x[i] = xs[i];

    const V a = (V) ((I) (x + shape.bias) & 0x7fffffffffffffffLL);
    V t = -2.0 * a;
    t = t < lowestExponent ? lowestExponent : t;

    const V e = expLanes<V, I, W> (t);

    // L = log1p (e), fdlibm's integer tests on the high words done as comparisons
    // of the (positive) values. The lanes that it sends down its rare |f| < 2^-20
    // path are redone alone.
    const I direct = e < 0x1.a827ap-2;
    const V u = 1.0 + e;
    const I two = u >= 2.0;
    const I upper = u >= 0x1.6a09ep0;
    V c = two ? 1.0 - (u - e) : e - (u - 1.0);
    c = c / u;
    const V f = direct ? e : (upper ? u * 0.5 : u) - 1.0;
    const I k = direct ? 0 : (two | upper);
    c = k == 0 ? 0.0 : c;
    const V kf = k == 0 ? 0.0 : 1.0;

    const V hfsq = 0.5 * f * f;
    const V s = f / (2.0 + f);
    const V z = s * s;
    const V R1 = z * lp1, z2 = z * z;
    const V R2 = lp2 + z * lp3, z4 = z2 * z2;
    const V R3 = lp4 + z * lp5, z6 = z4 * z2;
    const V R4 = lp6 + z * lp7;
    const V R = R1 + z2 * R2 + z4 * R3 + z6 * R4;
    V L = kf * ln2Hi - ((hfsq - (s * (hfsq + R) + (kf * ln2Lo + c))) - f);
    L = e < 0x1p-29 ? e - e * e * 0.5 : L;
    const I redo = direct ? 0 : (u >= 0x1.ffffdp0);

    const V F = (a + L - ln2 - shape.slope * x) * shape.scale;
    for (int i = 0; i < W; ++i)
        out[i] = redo[i] != 0 ? tanhAntiderivative (shape, xs[i]) : F[i];
}

void antiderivativesTwo (const TanhStage& shape, const double* xs, double* out, int count) noexcept
{
    for (int i = 0; i + 2 <= count; i += 2)
        antiderivativeLanes<2> (shape, xs + i, out + i);
}

#if ORVANE_SIMD_AVX2
ORVANE_SIMD_TARGET_AVX2 void antiderivativesFour (const TanhStage& shape, const double* xs, double* out, int count) noexcept
{
    for (int i = 0; i + 4 <= count; i += 4)
        antiderivativeLanes<4> (shape, xs + i, out + i);
}
#endif
#endif

// The antiderivative of every value, several at a time.
void antiderivatives (const TanhStage& shape, const double* xs, double* out, int count) noexcept
{
    int done = 0;
#if ORVANE_SIMD_AVX2
    if (simd::avx2Enabled())
    {
        antiderivativesFour (shape, xs, out, count);
        done = count & ~3;
    }
#endif
#if ORVANE_SIMD_LANES
    antiderivativesTwo (shape, xs + done, out + done, count - done);
    done += (count - done) & ~1;
#endif
    for (; done < count; ++done)
        out[done] = tanhAntiderivative (shape, xs[done]);
}
} // namespace

double tanhAntiderivative (const TanhStage& shape, double x) noexcept
{
    // ln cosh u = |u| + ln (1 + e^(-2|u|)) - ln 2, which never overflows.
    const double a = std::abs (x + shape.bias);
    const double e = expTable (std::max (-2.0 * a, lowestExponent));
    return (a + log1pUnit (e) - ln2 - shape.slope * x) * shape.scale;
}

void TanhStage::shape (double newBias) noexcept
{
    bias = newBias;
    slope = std::tanh (newBias);
    // The slope of tanh at the bias is 1 - slope^2, so its inverse restores unity gain; the floor
    // caps scale at 1e6.
    scale = 1.0 / std::max (1.0e-6, 1.0 - slope * slope);
    // The stored value belongs to the old curve; keeping it would make the next quotient mix two
    // antiderivatives and jump.
    lastValue = tanhAntiderivative (*this, lastInput);
}

void TanhStage::reset() noexcept
{
    lastInput = 0.0;
    lastValue = tanhAntiderivative (*this, 0.0);
}

double TanhStage::process (double x) noexcept
{
    const double F = tanhAntiderivative (*this, x);
    const double dx = x - lastInput;
    const double y = std::abs (dx) > 1.0e-5 ? (F - lastValue) / dx : midpointCurve (*this, x);
    lastInput = x;
    lastValue = F;
    return y;
}

void processTanhBlock (TanhStage& stage, double* values, int count) noexcept
{
    // Each antiderivative depends only on its own input, and each quotient only
    // on two neighbours, so they are taken a chunk at a time ahead of the
    // sequential pass that picks the quotient or the midpoint curve.
    constexpr int chunk = 64;
    double F[chunk], quotient[chunk];
    for (int start = 0; start < count; start += chunk)
    {
        const int length = std::min (chunk, count - start);
        double* xs = values + start;
        antiderivatives (stage, xs, F, length);

        quotient[0] = (F[0] - stage.lastValue) / (xs[0] - stage.lastInput);
        for (int i = 1; i < length; ++i)
            quotient[i] = (F[i] - F[i - 1]) / (xs[i] - xs[i - 1]);

        for (int i = 0; i < length; ++i)
        {
            const double x = xs[i];
            const double dx = x - stage.lastInput;
            xs[i] = std::abs (dx) > 1.0e-5 ? quotient[i] : midpointCurve (stage, x);
            stage.lastInput = x;
        }
        stage.lastValue = F[length - 1];
    }
}

} // namespace orvane

/*
 * Computes coefficients for the second-order filters and measures the gain of a finished section.
 * Each design gets the cosine and sine of its limited frequency from limitedTrig, forms the filter
 * terms and divides them by a0, because BiquadSection::process assumes an a0 of 1. Where a design
 * takes q, it divides by it unchecked, so q must be positive.
 */
#include "dsp/BiquadSection.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace orvane
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

struct Trig
{
    double c, s;
};

Trig limitedTrig (double hz, double sampleRate) noexcept
{
    // The limit holds w above 0 and at most 0.98 pi, so the sine stays positive and, with a
    // positive q, alpha does too.
    const double w = twoPi * limitFilterHz (hz, sampleRate) / sampleRate;
    return {std::cos (w), std::sin (w)};
}
} // namespace

double limitFilterHz (double hz, double sampleRate) noexcept
{
    // At 48 kHz a request for 30 kHz becomes 23520 Hz. The argument order matters: std::max (5.0,
    // hz) returns 5 for NaN, while the reverse order would pass NaN on.
    return std::min (0.49 * sampleRate, std::max (5.0, hz));
}

void designHighPass (BiquadSection& section, double hz, double q, double sampleRate) noexcept
{
    const auto [c, s] = limitedTrig (hz, sampleRate);
    const double alpha = s / (2.0 * q);
    const double a0 = 1.0 + alpha;
    // The numerator is in the ratio 1 : -2 : 1, which sums to zero and so blocks DC completely.
    section.b0 = (1.0 + c) * 0.5 / a0;
    section.b1 = -(1.0 + c) / a0;
    section.b2 = section.b0;
    section.a1 = -2.0 * c / a0;
    section.a2 = (1.0 - alpha) / a0;
}

void designBandPass (BiquadSection& section, double hz, double q, double sampleRate) noexcept
{
    const auto [c, s] = limitedTrig (hz, sampleRate);
    const double alpha = s / (2.0 * q);
    const double a0 = 1.0 + alpha;
    // Opposite b0 and b2 with b1 at zero cancel both DC and half the sample rate.
    section.b0 = alpha / a0;
    section.b1 = 0.0;
    section.b2 = -alpha / a0;
    section.a1 = -2.0 * c / a0;
    section.a2 = (1.0 - alpha) / a0;
}

void designHighShelf (BiquadSection& section, double hz, double q, double gainDb, double sampleRate) noexcept
{
    const auto [c, s] = limitedTrig (hz, sampleRate);
    // Dividing by 40 gives the square root of the linear gain, because the far end of the shelf
    // reaches A squared: 6 dB makes A about 1.41 and the gain about 2.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double beta = 2.0 * std::sqrt (A) * s / (2.0 * q);
    const double a0 = (A + 1.0) - (A - 1.0) * c + beta;
    section.b0 = A * ((A + 1.0) + (A - 1.0) * c + beta) / a0;
    section.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
    section.b2 = A * ((A + 1.0) + (A - 1.0) * c - beta) / a0;
    section.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
    section.a2 = ((A + 1.0) - (A - 1.0) * c - beta) / a0;
}

void designPeaking (BiquadSection& section, double hz, double q, double gainDb, double sampleRate) noexcept
{
    const auto [c, s] = limitedTrig (hz, sampleRate);
    const double A = std::pow (10.0, gainDb / 40.0);
    const double alpha = s / (2.0 * q);
    // Numerator and denominator swap roles when A becomes 1 / A, so a cut exactly undoes a boost
    // of the same size. At 0 dB both are equal and the signal passes unchanged.
    const double d = 1.0 + alpha / A;
    section.b0 = (1.0 + alpha * A) / d;
    section.b1 = -2.0 * c / d;
    section.b2 = (1.0 - alpha * A) / d;
    section.a1 = section.b1;
    section.a2 = (1.0 - alpha / A) / d;
}

void designAllPass (BiquadSection& section, double hz, double sampleRate) noexcept
{
    const auto [c, s] = limitedTrig (hz, sampleRate);
    const double alpha = s / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;
    section.b0 = (1.0 - alpha) / a0;
    section.b1 = -2.0 * c / a0;
    // Equals a0 / a0. The numerator is the denominator in reverse order, which keeps the magnitude
    // at 1 while the phase turns.
    section.b2 = 1.0;
    section.a1 = -2.0 * c / a0;
    section.a2 = (1.0 - alpha) / a0;
}

double biquadResponseDb (const BiquadSection& section, double hz, double sampleRate) noexcept
{
    const double w = twoPi * hz / sampleRate;
    // Real and imaginary parts of z to the power -1 on the unit circle, hence the minus; the next
    // line squares it for the second delay.
    const double zr = std::cos (w), zi = -std::sin (w);
    const double z2r = zr * zr - zi * zi, z2i = 2.0 * zr * zi;

    const double nr = section.b0 + section.b1 * zr + section.b2 * z2r;
    const double ni = section.b1 * zi + section.b2 * z2i;
    const double dr = 1.0 + section.a1 * zr + section.a2 * z2r;
    const double di = section.a1 * zi + section.a2 * z2i;

    // Smith's division: scale by the larger part of the denominator.
    double qr, qi;
    if (std::abs (dr) >= std::abs (di))
    {
        const double r = di / dr;
        const double den = dr + di * r;
        qr = (nr + ni * r) / den;
        qi = (ni - nr * r) / den;
    }
    else
    {
        const double r = dr / di;
        const double den = dr * r + di;
        qr = (nr * r + ni) / den;
        qi = (ni * r - nr) / den;
    }

    const double magnitude = std::hypot (qr, qi);
    // Has to come before the floor below: std::max (1.0e-12, NaN) returns 1.0e-12, so an undefined
    // response would read as -240 dB.
    if (!std::isfinite (magnitude))
        return std::numeric_limits<double>::quiet_NaN();

    return 20.0 * std::log10 (std::max (1.0e-12, magnitude));
}

} // namespace orvane

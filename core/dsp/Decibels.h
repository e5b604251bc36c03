#pragma once

#include <algorithm>
#include <cmath>

namespace orvane
{

/** dB to amplitude is exp (dB * ln10Over20). */
constexpr double ln10Over20 = 0.11512925464970228420;

/** Lowest amplitude levelDb tells apart: -240 dBFS. */
constexpr double levelFloor = 1.0e-12;

/** 20 log10 of the amplitude, through the natural log (the same value at a
    fraction of libm's log10 cost); never below -240 dB. */
inline double levelDb (double amplitude) noexcept
{
    return std::log (std::max (amplitude, levelFloor)) / ln10Over20;
}

/** dB per neper, 20 / ln 10. */
constexpr double dbPerNeper = 8.6858896380650365530;

/** 20 log10 (max (1e-12, amplitude)) by a natural log and a product: within
    1e-13 dB of it at a fraction of log10's cost. */
inline double decibels (double amplitude) noexcept
{
    return std::log (std::max (amplitude, levelFloor)) * dbPerNeper;
}

/** 10^(dB / 20) by exp: within an ulp or two of pow at a fraction of its cost. */
inline double amplitudeOf (double db) noexcept
{
    return std::exp (db * ln10Over20);
}

} // namespace orvane

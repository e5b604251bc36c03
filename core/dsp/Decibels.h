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

} // namespace orvane

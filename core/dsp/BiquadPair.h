#pragma once

#include "dsp/BiquadSection.h"

namespace orvane
{

/** The same section of two channels in the two lanes of one register: the
    same bits as running each channel's own section, both at once.
*/
struct BiquadPair
{
    typedef double Pair __attribute__ ((vector_size (16)));

    Pair b0, b1, b2, a1, a2, z1, z2;

    /** Channel 0's section in lane 0, channel 1's in lane 1: coefficients and states. */
    static BiquadPair of (const BiquadSection& left, const BiquadSection& right) noexcept
    {
        return {Pair{left.b0, right.b0}, Pair{left.b1, right.b1}, Pair{left.b2, right.b2}, Pair{left.a1, right.a1}, Pair{left.a2, right.a2}, Pair{left.z1, right.z1}, Pair{left.z2, right.z2}};
    }

    /** Gives the states back to the two sections. */
    void storeStates (BiquadSection& left, BiquadSection& right) const noexcept
    {
        left.z1 = z1[0];
        left.z2 = z2[0];
        right.z1 = z1[1];
        right.z2 = z2[1];
    }

    Pair process (Pair x) noexcept
    {
        const Pair y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

} // namespace orvane

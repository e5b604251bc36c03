#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/simd/StereoPair.h"

namespace orvane
{

/** One BiquadSection of each of two channels run as the two lanes of a
    StereoPair, for a block: the same operations in the same order as each
    channel's own section, so the same bits. Load it from the sections,
    process the block, store the states back. Sections of one design (an LR4
    pair) can share one set of Coefficients and keep a State each.
*/
struct StereoSection
{
    struct Coefficients
    {
        StereoPair b0, b1, b2, a1, a2;

        /** Left's coefficients in lane 0, right's in lane 1. */
        static Coefficients of (const BiquadSection& left, const BiquadSection& right) noexcept
        {
            return {StereoPair::of (left.b0, right.b0),
                    StereoPair::of (left.b1, right.b1),
                    StereoPair::of (left.b2, right.b2),
                    StereoPair::of (left.a1, right.a1),
                    StereoPair::of (left.a2, right.a2)};
        }
    };

    struct State
    {
        StereoPair z1, z2;

        static State of (const BiquadSection& left, const BiquadSection& right) noexcept
        {
            return {StereoPair::of (left.z1, right.z1), StereoPair::of (left.z2, right.z2)};
        }

        /** Gives the states back: lane 0 to left, lane 1 to right unless monoOnly. */
        void store (BiquadSection& left, BiquadSection& right, bool monoOnly = false) const noexcept
        {
            z1.storeLeft (&left.z1);
            z2.storeLeft (&left.z2);
            if (!monoOnly)
            {
                z1.storeRight (&right.z1);
                z2.storeRight (&right.z2);
            }
        }
    };

    Coefficients coefficients;
    State state;

    /** Left's section in lane 0, right's in lane 1: coefficients and states.
        With one channel, pass it as both. */
    static StereoSection of (const BiquadSection& left, const BiquadSection& right) noexcept
    {
        return {Coefficients::of (left, right), State::of (left, right)};
    }

    /** Gives the states back: lane 0 to left, lane 1 to right unless monoOnly. */
    void storeStates (BiquadSection& left, BiquadSection& right, bool monoOnly = false) const noexcept
    {
        state.store (left, right, monoOnly);
    }

    StereoPair process (StereoPair x) noexcept { return run (coefficients, state, x); }

    /** BiquadSection::process in both lanes. */
    static StereoPair run (const Coefficients& c, State& s, StereoPair x) noexcept
    {
        const StereoPair y = c.b0 * x + s.z1;
        s.z1 = c.b1 * x - c.a1 * y + s.z2;
        s.z2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

} // namespace orvane

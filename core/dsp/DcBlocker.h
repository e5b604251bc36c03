#pragma once

namespace orvane
{

/** One-pole DC blocker with its corner at 10 Hz once reset for a rate. */
struct DcBlocker
{
    double coefficient = 0.9995;
    double lastInput = 0.0;
    double state = 0.0;

    /** Sets the 10 Hz coefficient for sampleRate and clears the states. */
    void reset (double sampleRate) noexcept;

    double process (double x) noexcept
    {
        state = coefficient * state + (x - lastInput);
        lastInput = x;
        return state;
    }
};

} // namespace orvane

#pragma once

namespace orvane
{

/** A biased tanh saturator, anti-aliased to first order by running the
    difference quotient of its antiderivative. Gives 0 for 0 and has unity
    small-signal gain at 0 whatever the bias.
*/
struct TanhStage
{
    double bias = 0.0;
    double slope = 0.0;
    double scale = 1.0;
    double lastInput = 0.0;
    double lastValue = 0.0;

    /** Sets a new bias; call before a block, not inside one. */
    void shape (double newBias) noexcept;

    /** Forgets the previous input. */
    void reset() noexcept;

    double process (double x) noexcept;
};

/** (ln cosh (x + bias) - slope * x) * scale, without overflow for large |x|. */
double tanhAntiderivative (const TanhStage& shape, double x) noexcept;

/** Runs count consecutive values through one stage in place: the same bits
    as process on each in turn, the costly part several values at a time.
*/
void processTanhBlock (TanhStage& stage, double* values, int count) noexcept;

} // namespace orvane

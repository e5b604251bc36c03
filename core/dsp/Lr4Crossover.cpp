/*
 * Computes one second-order low-pass and one high-pass from the same angle and writes each into
 * two sections, which lr4Split runs in series.
 */
#include "dsp/Lr4Crossover.h"

#include <cmath>
#include <initializer_list>

namespace orvane
{

void lr4Coefficients (Lr4Crossover& crossover, double hz, double sampleRate) noexcept
{
    const double w = 6.283185307179586476925286766559 * limitFilterHz (hz, sampleRate) / sampleRate;
    const double c = std::cos (w), s = std::sin (w);
    // This is sin (w) / (2 q) with q = 1/sqrt 2: each section is at -3 dB at the corner, so each
    // pair is at -6 dB.
    const double alpha = s / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;
    const double a1 = -2.0 * c / a0;
    const double a2 = (1.0 - alpha) / a0;

    const double lowOuter = (1.0 - c) * 0.5 / a0;
    const double lowMiddle = (1.0 - c) / a0;
    const double highOuter = (1.0 + c) * 0.5 / a0;
    const double highMiddle = -(1.0 + c) / a0;

    for (auto* section : {&crossover.lowPass1, &crossover.lowPass2})
    {
        section->b0 = section->b2 = lowOuter;
        section->b1 = lowMiddle;
        section->a1 = a1;
        section->a2 = a2;
    }

    // The high-pass pair shares a1 and a2 with the low-pass pair; with different poles low + high
    // would no longer be an all-pass.
    for (auto* section : {&crossover.highPass1, &crossover.highPass2})
    {
        section->b0 = section->b2 = highOuter;
        section->b1 = highMiddle;
        section->a1 = a1;
        section->a2 = a2;
    }
}

} // namespace orvane

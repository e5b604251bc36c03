/*
 * Turns the sample rate into the blocker's pole, about 0.9987 at 48 kHz, and zeroes its states.
 */
#include "dsp/DcBlocker.h"

#include <cmath>

namespace orvane
{

void DcBlocker::reset (double sampleRate) noexcept
{
    coefficient = std::exp (-6.283185307179586476925286766559 * 10.0 / sampleRate);
    lastInput = 0.0;
    state = 0.0;
}

} // namespace orvane

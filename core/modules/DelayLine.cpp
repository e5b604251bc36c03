/*
 * Sizes, clears and frees the ring buffer that pushAndRead runs over.
 */
#include "modules/DelayLine.h"

namespace orvane
{

void DelayLine::setMaxDelay (int maxDelaySamples)
{
    // pushAndRead writes before it reads, so a delay of N samples needs N + 1 slots.
    buffer.assign ((size_t) std::max (1, maxDelaySamples) + 1, 0.0);
    position = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0);
    position = 0;
}

void DelayLine::release()
{
    // Swapping with an empty vector gives the memory back; clearing the vector would keep its
    // capacity.
    std::vector<double>().swap (buffer);
    position = 0;
}

} // namespace orvane

#pragma once

#include <algorithm>
#include <vector>

namespace orvane
{

/** A circular delay of doubles. Sized (and allocated) by setMaxDelay, outside
    the audio callback's steady state; pushAndRead never allocates.
*/
class DelayLine
{
public:
    /** Room for delays of 0..maxDelaySamples; zero-fills and rewinds. */
    void setMaxDelay (int maxDelaySamples);

    /** Zero-fills and rewinds without resizing. */
    void clear() noexcept;

    /** Frees the buffer. */
    void release();

    /** Writes x, then returns the sample written delaySamples pushes ago (0 gives x).
        Delays beyond the longest are held at the longest; an unsized line passes x.
    */
    double pushAndRead (double x, int delaySamples) noexcept
    {
        const int size = (int) buffer.size();
        if (size == 0)
            return x;

        buffer[(size_t) position] = x;
        int readIndex = position - std::min (size - 1, std::max (0, delaySamples));
        if (readIndex < 0)
            readIndex += size;

        if (++position >= size)
            position = 0;

        return buffer[(size_t) readIndex];
    }

    int getSize() const noexcept { return (int) buffer.size(); }

private:
    std::vector<double> buffer;
    int position = 0;
};

} // namespace orvane

#pragma once

// Two channels of doubles fed to an engine that processes raw channel
// pointers in place (`engine.process (double* const*, int channels, int count)`).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace orvane::test
{

struct StereoSignal
{
    std::vector<double> left, right;

    explicit StereoSignal (size_t length = 0)
        : left (length)
        , right (length)
    {
    }

    template <typename Engine>
    void process (Engine& engine, int offset, int count)
    {
        double* channels[]{left.data() + offset, right.data() + offset};
        engine.process (channels, 2, count);
    }

    template <typename Engine>
    void processInBlocks (Engine& engine, int blockSize)
    {
        for (int start = 0; start < (int) left.size(); start += blockSize)
            process (engine, start, std::min (blockSize, (int) left.size() - start));
    }
};

/** Uniform noise of the given peak, fixed seed. The right channel is
    leftInRight * left + ownInRight * its own draw: independent by default. */
inline StereoSignal uniformNoise (size_t length, unsigned seed, double amplitude, double leftInRight = 0.0, double ownInRight = 1.0)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-amplitude, amplitude);
    StereoSignal s (length);
    for (size_t n = 0; n < length; ++n)
    {
        s.left[n] = dist (rng);
        s.right[n] = leftInRight == 0.0 ? dist (rng) : leftInRight * s.left[n] + ownInRight * dist (rng);
    }
    return s;
}

} // namespace orvane::test

// Both channels share one transform each way; the result must be what two
// transforms per channel each way give, to rounding.
#include "Hobrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace orvane
{
namespace
{

TEST (HobrinPackedFrame, MatchesOneTransformPerChannelEachWay)
{
    Hobrin h;
    // Allocates the rings, window and gains for a frame of 2048. No audio blocks follow: the test
    // fills the rings itself and calls the frame step directly.
    h.prepareDsp (48000.0, 512);
    const int n = h.fftSize, half = n / 2;

    std::mt19937 random (5);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE (frame);
        // A loud tone on the left over noise on both sides, the ring mid-way round.
        h.ringPos = (frame * 317) % n;
        for (int k = 0; k < n; ++k)
        {
            h.inputRing[0][(size_t) k] = 0.5 * std::sin (0.05 * k) + noise (random);
            h.inputRing[1][(size_t) k] = noise (random) * (frame + 1);
            // The frame adds its result to the output rings, so they must start at zero for the
            // comparison to see this frame alone.
            h.outputRing[0][(size_t) k] = h.outputRing[1][(size_t) k] = 0.0;
        }
        // Both values are copied before the frame runs, since it overwrites the power and the
        // first frame follows another rule.
        const auto previousPower = h.smoothedPower;
        const bool first = h.firstFrame;

        h.processSpectralFrame (2);

        std::array<std::vector<std::complex<double>>, 2> plain;
        for (size_t c = 0; c < 2; ++c)
        {
            plain[c].resize ((size_t) n);
            // The sample at ringPos is the oldest, so the frame is read from there and wraps at n.
            // The imaginary parts stay zero.
            for (int k = 0; k < n; ++k)
                plain[c][(size_t) k] = h.inputRing[c][(size_t) ((h.ringPos + k) % n)] * h.window[(size_t) k];
            h.fft.perform (reinterpret_cast<double*> (plain[c].data()), false);
        }

        for (int j = 0; j <= half; ++j)
        {
            // One power serves both channels: the mean of the two. After the first frame it is
            // smoothed, so an old 1 and a new 2 give 1.3.
            const double p = (std::norm (plain[0][(size_t) j]) + std::norm (plain[1][(size_t) j])) / 2.0;
            const double s = first ? p : 0.7 * previousPower[(size_t) j] + 0.3 * p;
            ASSERT_NEAR (h.smoothedPower[(size_t) j], s, 1.0e-12 * s + 1.0e-300) << "bin " << j;
        }

        double peak = 0.0, worst = 0.0;
        for (size_t c = 0; c < 2; ++c)
        {
            auto& spec = plain[c];
            for (int j = 0; j <= half; ++j)
                spec[(size_t) j] *= h.smoothedGain[(size_t) j];
            // Bins above the middle mirror the lower ones as conjugates, which makes the inverse
            // real: for n = 2048, bin 2047 follows bin 1. Bins 0 and half have no partner.
            for (int j = 1; j < half; ++j)
                spec[(size_t) (n - j)] = std::conj (spec[(size_t) j]);
            h.fft.perform (reinterpret_cast<double*> (spec.data()), true);
            for (int k = 0; k < n; ++k)
            {
                // The window is applied a second time on the way out, and the division by n undoes
                // the gain of the transform pair.
                const double expected = h.window[(size_t) k] * spec[(size_t) k].real() / n * 0.5;
                peak = std::max (peak, std::abs (expected));
                worst = std::max (worst, std::abs (h.outputRing[c][(size_t) ((h.ringPos + k) % n)] - expected));
            }
        }
        // The error is measured against the largest sample, because samples near zero would fail a
        // relative check of their own.
        EXPECT_LE (worst, 1.0e-12 * peak);
    }
}

} // namespace
} // namespace orvane

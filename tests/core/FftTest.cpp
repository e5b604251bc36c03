/*
 * Checks a power-of-two complex transform on interleaved real and imaginary doubles against
 * closed-form spectra, a directly summed DFT and a forward-inverse round trip. Most spectra come
 * from a helper that prepares a fresh Fft and transforms its own copy, so the input stays intact
 * for comparison. Only the last test reuses one object, to see that a second prepare replaces the
 * first.
 */
#include "Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using orvane::Fft;

namespace
{
std::vector<double> transformed (int order, std::vector<double> data, bool inverse = false)
{
    Fft fft;
    fft.prepare (order);
    fft.perform (data.data(), inverse);
    return data;
}
} // namespace

TEST (Fft, ImpulseAndConstant)
{
    const int n = 64;
    std::vector<double> impulse (2 * n, 0.0);
    impulse[0] = 1.0;
    auto spectrum = transformed (6, impulse);
    for (int k = 0; k < n; ++k)
    {
        EXPECT_NEAR (spectrum[2 * k], 1.0, 1e-12);
        EXPECT_NEAR (spectrum[2 * k + 1], 0.0, 1e-12);
    }

    std::vector<double> ones (2 * n, 0.0);
    for (int i = 0; i < n; ++i)
        ones[2 * i] = 1.0;
    spectrum = transformed (6, ones);
    EXPECT_NEAR (spectrum[0], n, 1e-9);
    for (int k = 1; k < n; ++k)
        EXPECT_NEAR (std::hypot (spectrum[2 * k], spectrum[2 * k + 1]), 0.0, 1e-9);
}

TEST (Fft, CosineAtBinShowsHalfNAtBothMirrorBins)
{
    // 37 whole cycles fit in 4096 points, so the cosine splits evenly into two exponentials: 2048
    // at bin 37 and 2048 at bin 4059.
    const int order = 12, n = 1 << order, bin = 37;
    std::vector<double> data (2 * n, 0.0);
    for (int i = 0; i < n; ++i)
        data[2 * i] = std::cos (2.0 * M_PI * bin * i / n);
    const auto spectrum = transformed (order, data);
    for (int k = 0; k < n; ++k)
    {
        const double expected = (k == bin || k == n - bin) ? n / 2.0 : 0.0;
        EXPECT_NEAR (spectrum[2 * k], expected, 1e-7) << k;
        EXPECT_NEAR (spectrum[2 * k + 1], 0.0, 1e-7) << k;
    }
}

TEST (Fft, AgreesWithNaiveDftAndRoundTripsTimesN)
{
    std::mt19937 rng (1234);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (int order : {1, 3, 8, 13})
    {
        const int n = 1 << order;
        std::vector<double> data (2 * n);
        for (auto& v : data)
            v = dist (rng);

        const auto spectrum = transformed (order, data);
        // The direct sum costs n squared terms: 65536 at order 8, but 67 million at order 13,
        // which relies on the round trip alone.
        if (order <= 8)
        {
            for (int k = 0; k < n; ++k)
            {
                std::complex<double> sum;
                for (int i = 0; i < n; ++i)
                    sum += std::complex<double> (data[2 * i], data[2 * i + 1])
                           * std::polar (1.0, -2.0 * M_PI * k * i / n);
                EXPECT_NEAR (spectrum[2 * k], sum.real(), 1e-9);
                EXPECT_NEAR (spectrum[2 * k + 1], sum.imag(), 1e-9);
            }
        }

        const auto back = transformed (order, spectrum, true);
        // Neither direction divides by n, so the round trip returns n times the input and the
        // tolerance grows with it.
        for (int i = 0; i < 2 * n; ++i)
            EXPECT_NEAR (back[i], data[i] * n, 1e-8 * n) << order << " " << i;
    }
}

TEST (Fft, OrderZeroLeavesValueAndPrepareRebuilds)
{
    EXPECT_EQ (transformed (0, {0.25, -0.5}), (std::vector<double>{0.25, -0.5}));

    Fft fft;
    fft.prepare (13);
    // Going from 8192 points down to 4 exposes any table or size left over from the larger setup.
    fft.prepare (2);
    EXPECT_EQ (fft.getSize(), 4);
    std::vector<double> data{1, 0, 0, 0, 0, 0, 0, 0};
    fft.perform (data.data(), false);
    EXPECT_EQ (data, (std::vector<double>{1, 0, 1, 0, 1, 0, 1, 0}));
}

/*
 * Computes a radix-2 complex FFT in place from lookup tables kept per order. prepare selects a
 * size and its tables; perform reorders the data by bit reversal, then merges blocks of doubling
 * length. Before prepare the size is 0, so perform does nothing and never reads the null table
 * pointer.
 */
#include "Fft.h"

#include "dsp/simd/Simd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

namespace orvane
{

const Fft::Tables& Fft::tablesFor (int order)
{
    static std::array<std::once_flag, maxOrder + 1> once;
    static std::array<std::unique_ptr<const Tables>, maxOrder + 1> built;

    // Threads asking for the same order wait here until its tables are complete. The index is
    // unchecked, so prepare clamps it first.
    std::call_once (once[(size_t) order], [order]
    {
        const int size = 1 << order;
        auto t = std::make_unique<Tables>();
        t->bitReverse.assign ((size_t) size, 0);
        for (int i = 0; i < size; ++i)
        {
            int r = 0;
            for (int j = 0; j < order; ++j)
                if ((i >> j) & 1)
                    r |= 1 << (order - 1 - j);
            // With order 3, i = 3 (011) gives r = 6 (110).
            t->bitReverse[(size_t) i] = r;
        }

        t->twiddles.assign ((size_t) (size / 2), {});
        for (int k = 0; k < size / 2; ++k)
        {
            const double angle = (double) k * -6.283185307179586 / (double) size;
            t->twiddles[(size_t) k] = {std::cos (angle), std::sin (angle)};
        }

        built[(size_t) order] = std::move (t);
    });

    return *built[(size_t) order];
}

void Fft::prepare (int order)
{
    order = std::clamp (order, 0, maxOrder);
    size = 1 << order;
    tables = &tablesFor (order);
}

ORVANE_SIMD_UNFUSED void Fft::perform (double* data, bool inverse) const noexcept
{
    const int n = size;
    for (int i = 0; i < n; ++i)
    {
        const int r = tables->bitReverse[(size_t) i];
        // Reversal is its own inverse: without this test each pair would be swapped twice and end
        // up unchanged.
        if (i < r)
        {
            std::swap (data[2 * i], data[2 * r]);
            std::swap (data[2 * i + 1], data[2 * r + 1]);
        }
    }

    for (int len = 2; len <= n; len <<= 1)
    {
        const int step = n / len;
        const int half = len / 2;
        for (int s = 0; s < n; s += len)
        {
            for (int k = 0; k < half; ++k)
            {
                // One table serves every stage: with n = 8 and len = 4, step is 2, so k = 1 reads
                // entry 2, a turn of -90 degrees.
                const auto& w = tables->twiddles[(size_t) (k * step)];
                const double wr = w.real();
                const double wi = inverse ? -w.imag() : w.imag();
                double* a = data + 2 * (s + k);
                double* b = data + 2 * (s + k + half);
                const double tr = wr * b[0] - wi * b[1];
                const double ti = wr * b[1] + wi * b[0];
                // b is written first because both results need the old a.
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}

} // namespace orvane

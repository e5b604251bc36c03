#pragma once

#include <complex>
#include <vector>

namespace orvane
{

/** The family's radix-2 complex FFT, in place on interleaved (re, im) doubles.

    Neither direction scales: forward then inverse returns N times the input.
    prepare() builds the tables; perform() allocates nothing. One object per
    thread: it is never shared.
*/
class Fft
{
public:
    /** The largest order prepare() takes. */
    static constexpr int maxOrder = 20;

    /** Sets N = 2^order (0..maxOrder); may be called again. The tables of one
        size are built once per process and shared, read-only, by every
        transform of that size. */
    void prepare (int order);

    /** Transforms size() complex values (2 * size() doubles) in place. */
    void perform (double* data, bool inverse) const noexcept;

    int getSize() const noexcept { return size; }

private:
    struct Tables
    {
        std::vector<int> bitReverse;
        std::vector<std::complex<double>> twiddles;
    };

    static const Tables& tablesFor (int order);

    int size = 0;
    const Tables* tables = nullptr;
};

} // namespace orvane

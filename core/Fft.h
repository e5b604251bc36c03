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
    /** Sets N = 2^order and rebuilds the tables; may be called again. */
    void prepare (int order);

    /** Transforms size() complex values (2 * size() doubles) in place. */
    void perform (double* data, bool inverse) const noexcept;

    int getSize() const noexcept { return size; }

private:
    int size = 0;
    std::vector<int> bitReverse;
    std::vector<std::complex<double>> twiddles;
};

} // namespace orvane

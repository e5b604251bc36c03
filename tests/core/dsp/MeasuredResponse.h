#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace orvane::test
{

/** The first `length` output samples of a processor fed a unit impulse. */
template <typename Process>
std::vector<double> impulseResponse (Process&& process, int length)
{
    std::vector<double> h ((size_t) length);
    for (int n = 0; n < length; ++n)
        h[(size_t) n] = process (n == 0 ? 1.0 : 0.0);
    return h;
}

/** Gain in dB at hz of an impulse response, by a plain DFT sum. */
inline double measuredGainDb (const std::vector<double>& h, double hz, double sampleRate)
{
    const double w = 2.0 * M_PI * hz / sampleRate;
    std::complex<double> sum;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);
    return 20.0 * std::log10 (std::max (1.0e-300, std::abs (sum)));
}

/** Log-spaced frequencies from lo to hi, count points. */
inline std::vector<double> logFrequencies (double lo, double hi, int count)
{
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back (lo * std::pow (hi / lo, (double) i / (count - 1)));
    return f;
}

} // namespace orvane::test

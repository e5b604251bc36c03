#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace orvane::test
{

/** Up to two channels of samples with the pointer array the modules take. */
struct StereoBlock
{
    std::vector<double> left, right;
    std::array<double*, 2> pointers{};

    explicit StereoBlock (size_t length = 0)
        : left (length, 0.0)
        , right (length, 0.0)
    {
        refresh();
    }

    StereoBlock (const StereoBlock& other)
        : left (other.left)
        , right (other.right)
    {
        refresh();
    }

    StereoBlock& operator= (const StereoBlock& other)
    {
        left = other.left;
        right = other.right;
        refresh();
        return *this;
    }

    void refresh() { pointers = {left.data(), right.data()}; }
    double* const* data() { return pointers.data(); }
    int size() const { return (int) left.size(); }

    /** The pointers to samples from offset on. */
    std::array<double*, 2> from (int offset) { return {left.data() + offset, right.data() + offset}; }
};

/** Uniform noise of the given peak in both channels (different per channel), fixed seed. */
inline StereoBlock noise (size_t length, double peak, unsigned seed = 1234)
{
    StereoBlock b (length);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-peak, peak);
    for (size_t i = 0; i < length; ++i)
    {
        b.left[i] = dist (rng);
        b.right[i] = dist (rng);
    }
    return b;
}

inline std::vector<double> sine (size_t length, double hz, double amplitude, double sampleRate, double phase = 0.0)
{
    std::vector<double> v (length);
    for (size_t i = 0; i < length; ++i)
        v[i] = amplitude * std::sin (2.0 * M_PI * hz * (double) i / sampleRate + phase);
    return v;
}

/** Magnitude of the DFT of v[from..] at hz, normalised so a sine of amplitude a reads a. */
inline double toneAmplitude (const std::vector<double>& v, double hz, double sampleRate, size_t from = 0)
{
    const double w = 2.0 * M_PI * hz / sampleRate;
    std::complex<double> sum;
    for (size_t n = from; n < v.size(); ++n)
        sum += v[n] * std::polar (1.0, -w * (double) n);
    return 2.0 * std::abs (sum) / (double) (v.size() - from);
}

inline double peakOf (const std::vector<double>& v, size_t from = 0)
{
    double p = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max (p, std::abs (v[i]));
    return p;
}

inline double rmsOf (const std::vector<double>& v, size_t from = 0)
{
    double s = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        s += v[i] * v[i];
    return std::sqrt (s / (double) (v.size() - from));
}

inline double gainDb (double amplitude) { return 20.0 * std::log10 (std::max (1.0e-300, amplitude)); }

/** Gain in dB at hz of an impulse response, by a plain DFT sum. */
inline double responseDb (const std::vector<double>& h, double hz, double sampleRate)
{
    const double w = 2.0 * M_PI * hz / sampleRate;
    std::complex<double> sum;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);
    return gainDb (std::abs (sum));
}

} // namespace orvane::test

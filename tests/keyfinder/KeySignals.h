/*
 * Makes the test tones for the key finder: a MIDI note becomes a frequency, and a list of
 * frequencies becomes one mono buffer.
 */
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

namespace orvane::test
{

inline double noteHz (int midiNote, double centsOffset = 0.0)
{
    // Note 60 lies nine semitones below 69, so it gives 440 * 2^(-9/12), about 261.63 Hz.
    return 440.0 * std::pow (2.0, ((double) midiNote - 69.0 + centsOffset / 100.0) / 12.0);
}

/** A sum of equal sines, scaled so the sum peaks at most at amplitude. */
inline std::vector<float> renderChord (std::initializer_list<double> frequenciesHz, double sampleRate, int numSamples, double amplitude = 0.5)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    const double each = amplitude / (double) frequenciesHz.size();
    constexpr double twoPi = 6.283185307179586;
    for (int n = 0; n < numSamples; ++n)
    {
        double sum = 0.0;
        // The phase comes from n each time, so no rounding error builds up.
        for (const double f : frequenciesHz)
            sum += std::sin (twoPi * f * (double) n / sampleRate);
        out[(size_t) n] = (float) (sum * each);
    }
    return out;
}

} // namespace orvane::test

/*
 * Redesigns the filters from the settings at the start of each block, then runs each channel
 * through its own chain of sections. The samples pass the low cut first, then the bands in order,
 * then the output gain. Both channels get equal coefficients but keep separate states, which live
 * on from block to block until prepare clears them.
 */
#include "modules/EqModule.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
struct Trig
{
    double c, s;
};

Trig limitedTrig (double hz, double sampleRate) noexcept
{
    const double w = 6.283185307179586476925286766559 * limitFilterHz (hz, sampleRate) / sampleRate;
    return {std::cos (w), std::sin (w)};
}

void designLowShelf (BiquadSection& section, double hz, double q, double gainDb, double sampleRate) noexcept
{
    const auto [c, s] = limitedTrig (hz, sampleRate);
    // A is the square root of the amplitude gain, because the shelf reaches A^2 at DC and 1 at the
    // top: +6 dB gives A of about 1.413 and a DC gain of about 1.995.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double beta = 2.0 * std::sqrt (A) * s / (2.0 * q);
    // The section has no a0 of its own, so the other coefficients are divided by it here.
    const double a0 = (A + 1.0) + (A - 1.0) * c + beta;
    section.b0 = A * ((A + 1.0) - (A - 1.0) * c + beta) / a0;
    section.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
    section.b2 = A * ((A + 1.0) - (A - 1.0) * c - beta) / a0;
    section.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
    section.a2 = ((A + 1.0) + (A - 1.0) * c - beta) / a0;
}
} // namespace

void EqModule::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    for (auto& channelSections : sections)
        for (auto& section : channelSections)
            section.clear();
}

void EqModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    const int numChannels = std::clamp (channelCount, 0, 2);

    // Sections are designed even for bands that will be skipped, so their coefficients are current
    // when a gain leaves 0 dB.
    for (auto& s : sections)
    {
        designLowShelf (s[0], bandHz[0], bandQ[0], bandGainDb[0], sampleRate);
        for (size_t k = 1; k < 5; ++k)
            designPeaking (s[k], bandHz[k], bandQ[k], bandGainDb[k], sampleRate);
        designHighShelf (s[5], bandHz[5], bandQ[5], bandGainDb[5], sampleRate);

        // Butterworth: q = 1/sqrt 2.
        designHighPass (s[6], std::max (10.0, lowCutHz), 0.7071067811865476, sampleRate);
        // The second equal section doubles the slope to 24 dB per octave and puts the corner at -6
        // dB instead of -3 dB.
        designHighPass (s[7], std::max (10.0, lowCutHz), 0.7071067811865476, sampleRate);
    }

    const double outputGain = std::pow (10.0, outputDb * 0.05);
    // The default of 10 Hz therefore means off, although the sections are still designed at 10 Hz
    // or above.
    const bool lowCutOn = lowCutHz > 10.5;

    for (int c = 0; c < numChannels; ++c)
    {
        auto& s = sections[(size_t) c];
        double* samples = channels[c];

        for (int n = 0; n < sampleCount; ++n)
        {
            double x = samples[n];
            // The low-cut sections are stored after the bands but run before them; numBands keeps
            // the band loop from running them again.
            if (lowCutOn)
                x = s[7].process (s[6].process (x));

            for (size_t k = 0; k < (size_t) numBands; ++k)
                if (bandGainDb[k] != 0.0)
                    x = s[k].process (x);

            samples[n] = x * outputGain;
        }
    }
}

} // namespace orvane

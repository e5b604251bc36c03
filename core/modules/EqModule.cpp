/*
 * Filters one or two channels through a series of second-order sections and scales the result. On
 * each block process first brings the coefficients up to date with the settings, then lists the
 * sections that have work to do and hands that list to runSectionChain. The designed values kept
 * beside the settings decide what is recomputed, so settings can be written freely between blocks.
 */
#include "modules/EqModule.h"

#include "dsp/SectionChain.h"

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

// Cosine and sine of the angle the limited frequency turns per sample; a quarter of the sample
// rate gives c = 0 and s = 1.
Trig limitedTrig (double hz, double sampleRate) noexcept
{
    const double w = 6.283185307179586476925286766559 * limitFilterHz (hz, sampleRate) / sampleRate;
    return {std::cos (w), std::sin (w)};
}

// A is the square root of the shelf's amplitude gain, which reaches A * A at 0 Hz and 1 at half
// the sample rate: +12 dB gives A near 2 and a gain near 4. Dividing by a0 lets the section omit
// that coefficient. q must not be 0.
void designLowShelf (BiquadSection& section, double hz, double q, double gainDb, double sampleRate) noexcept
{
    const auto [c, s] = limitedTrig (hz, sampleRate);
    const double A = std::pow (10.0, gainDb / 40.0);
    const double beta = 2.0 * std::sqrt (A) * s / (2.0 * q);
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

    // A design depends only on its inputs, so it is redone only when one changed.
    const bool rateChanged = sampleRate != designedRate;
    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        const std::array<double, 3> inputs{bandHz[k], bandGainDb[k], bandQ[k]};
        // The stored values start as NaN, which equals nothing, so the first block designs every
        // band.
        if (!rateChanged && inputs == designedBands[k])
            continue;
        // Both channels are designed even for a mono block, so a later stereo block finds current
        // coefficients on the right.
        for (auto& s : sections)
        {
            if (k == 0)
                designLowShelf (s[0], bandHz[0], bandQ[0], bandGainDb[0], sampleRate);
            else if (k < 5)
                designPeaking (s[k], bandHz[k], bandQ[k], bandGainDb[k], sampleRate);
            else
                designHighShelf (s[5], bandHz[5], bandQ[5], bandGainDb[5], sampleRate);
        }
        designedBands[k] = inputs;
    }

    if (rateChanged || lowCutHz != designedLowCutHz)
    {
        for (auto& s : sections)
        {
            // Butterworth: q = 1/sqrt 2.
            designHighPass (s[6], std::max (10.0, lowCutHz), 0.7071067811865476, sampleRate);
            // The same design twice: each section falls 12 dB per octave and is 3 dB down at the
            // corner, so the pair is 6 dB down there.
            designHighPass (s[7], std::max (10.0, lowCutHz), 0.7071067811865476, sampleRate);
        }
        designedLowCutHz = lowCutHz;
    }
    designedRate = sampleRate;

    const double outputGain = std::pow (10.0, outputDb * 0.05);

    // The sections that run, in order: the low cut while on, then every band not at exactly 0 dB.
    std::array<size_t, 8> active{};
    int count = 0;
    if (lowCutHz > 10.5)
    {
        // With the low cut on and only bandGainDb[2] not 0, active begins 6, 7, 2 and count is 3.
        active[(size_t) count++] = 6;
        active[(size_t) count++] = 7;
    }
    for (size_t k = 0; k < (size_t) numBands; ++k)
        if (bandGainDb[k] != 0.0)
            active[(size_t) count++] = k;

    if (numChannels > 0)
    {
        std::array<BiquadSection*, 8> left{}, right{};
        for (size_t j = 0; j < (size_t) count; ++j)
        {
            left[j] = &sections[0][active[j]];
            right[j] = &sections[1][active[j]];
        }
        // Called even when count is 0, because the output gain is applied by this call alone.
        runSectionChain (left.data(), right.data(), count, channels[0], numChannels > 1 ? channels[1] : nullptr, sampleCount, outputGain);
    }
}

} // namespace orvane

#include "SixBandEq.h"

#include "dsp/SectionChain.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

BiquadSection designBand (int k, double freqHz, double gainDb, double q, double sampleRate) noexcept
{
    const double f0 = std::min (0.49 * sampleRate, std::max (5.0, freqHz));
    const double w = twoPi * f0 / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    const double alpha = s / (2.0 * q);
    const double A = std::pow (10.0, gainDb / 40.0);
    const double r = 2.0 * std::sqrt (A) * alpha;

    BiquadSection b;

    if (k == 0)
    {
        const double a0 = (A + 1.0) + (A - 1.0) * c + r;
        b.b0 = A * ((A + 1.0) - (A - 1.0) * c + r) / a0;
        b.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
        b.b2 = A * ((A + 1.0) - (A - 1.0) * c - r) / a0;
        b.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
        b.a2 = ((A + 1.0) + (A - 1.0) * c - r) / a0;
    }
    else if (k == 5)
    {
        const double a0 = (A + 1.0) - (A - 1.0) * c + r;
        b.b0 = A * ((A + 1.0) + (A - 1.0) * c + r) / a0;
        b.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
        b.b2 = A * ((A + 1.0) + (A - 1.0) * c - r) / a0;
        b.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
        b.a2 = ((A + 1.0) - (A - 1.0) * c - r) / a0;
    }
    else
    {
        const double a0 = 1.0 + alpha / A;
        b.b0 = (1.0 + alpha * A) / a0;
        b.b1 = -2.0 * c / a0;
        b.a1 = b.b1;
        b.b2 = (1.0 - alpha * A) / a0;
        b.a2 = (1.0 - alpha / A) / a0;
    }

    return b;
}

BiquadSection designLowCut (double hz, double sampleRate, double minHz) noexcept
{
    const double f0 = std::min (0.49 * sampleRate, std::max (minHz, hz));
    const double w = twoPi * f0 / sampleRate;
    const double c = std::cos (w);
    const double alpha = std::sin (w) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;

    BiquadSection b;
    b.b0 = (1.0 + c) / 2.0 / a0;
    b.b2 = b.b0;
    b.b1 = -(1.0 + c) / a0;
    b.a1 = -2.0 * c / a0;
    b.a2 = (1.0 - alpha) / a0;
    return b;
}

void SixBandEq::clear() noexcept
{
    for (auto& channel : sections)
        for (auto& section : channel)
            section.clear();
}

void SixBandEq::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    const auto assign = [] (BiquadSection& target, const BiquadSection& design) noexcept
    {
        target.b0 = design.b0;
        target.b1 = design.b1;
        target.b2 = design.b2;
        target.a1 = design.a1;
        target.a2 = design.a2;
    };

    // A design depends only on its inputs: redone only when one changed, it
    // gives the same coefficients as every block.
    if (lowCutHz != designedLowCutHz || sampleRate != designedRate)
    {
        const auto lowCut = designLowCut (lowCutHz, sampleRate);
        for (auto& channel : sections)
        {
            assign (channel[6], lowCut);
            assign (channel[7], lowCut);
        }
        designedLowCutHz = lowCutHz;
    }

    for (int k = 0; k < numBands; ++k)
    {
        const std::array<double, 3> inputs{freqHz[(size_t) k], gainDb[(size_t) k], q[(size_t) k]};
        if (inputs == designedBands[(size_t) k] && sampleRate == designedRate)
            continue;

        const auto band = designBand (k, inputs[0], inputs[1], inputs[2], sampleRate);
        for (auto& channel : sections)
            assign (channel[(size_t) k], band);
        designedBands[(size_t) k] = inputs;
    }
    designedRate = sampleRate;

    const double outGain = std::pow (10.0, 0.05 * outputDb);

    // The sections that run, in order: the low cut while on, then every band not at exactly 0 dB.
    std::array<int, 8> active{};
    int count = 0;
    if (lowCutHz > lowCutOffHz)
    {
        active[(size_t) count++] = 6;
        active[(size_t) count++] = 7;
    }
    for (int k = 0; k < numBands; ++k)
        if (gainDb[(size_t) k] != 0.0)
            active[(size_t) count++] = k;

    const int channelCount = std::clamp (numChannels, 0, 2);
    if (channelCount > 0)
    {
        std::array<BiquadSection*, 8> left{}, right{};
        for (int j = 0; j < count; ++j)
        {
            left[(size_t) j] = &sections[0][(size_t) active[(size_t) j]];
            right[(size_t) j] = &sections[1][(size_t) active[(size_t) j]];
        }
        runSectionChain (left.data(), right.data(), count, channels[0], channelCount > 1 ? channels[1] : nullptr, numSamples, outGain);
    }

    // Finite but huge 64-bit input can overflow a section into inf/NaN, which
    // would then stay in its memory and mute the output for good; restart the
    // filters instead.
    for (const auto& channel : sections)
        for (const auto& section : channel)
            if (!std::isfinite (section.z1) || !std::isfinite (section.z2))
            {
                clear();
                return;
            }
}

} // namespace orvane

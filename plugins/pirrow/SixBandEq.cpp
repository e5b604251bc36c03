#include "SixBandEq.h"

#include "dsp/StereoSection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

BiquadSection designBand (int k, double freqHz, double gainDb, double q, double sampleRate) noexcept
{
    // Stays under half the sample rate and above 0 Hz, where sin (w) and with it the bandwidth
    // term would vanish.
    const double f0 = std::min (0.49 * sampleRate, std::max (5.0, freqHz));
    const double w = twoPi * f0 / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    const double alpha = s / (2.0 * q);
    // Square root of the linear gain, hence 40 and not 20. For 6 dB, A is about 1.41, and a bell
    // reaches A * A, about 2, at its centre.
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
    // This is sin (w) / (2 * Q) with the Butterworth Q of 1 / sqrt (2).
    const double alpha = std::sin (w) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;

    BiquadSection b;
    b.b0 = (1.0 + c) / 2.0 / a0;
    b.b2 = b.b0;
    // b1 cancels b0 + b2, so the section blocks a constant input completely.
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

namespace
{
/** Count sections in series over both channels at once, lane 0 the left
    channel, lane 1 the right. With one channel both lanes carry the left one
    and only lane 0 is written back.
*/
template <int Count>
void runSections (BiquadSection* const* left, BiquadSection* const* right, double* l, double* r, int numSamples, double outGain) noexcept
{
    StereoSection pairs[Count > 0 ? Count : 1];
    for (int j = 0; j < Count; ++j)
        pairs[j] = StereoSection::of (*left[j], *right[j]);

    const bool stereo = r != l;
    for (int i = 0; i < numSamples; ++i)
    {
        StereoPair x = StereoPair::of (l[i], r[i]);
        for (int j = 0; j < Count; ++j)
            x = pairs[j].process (x);
        x = x * outGain;
        x.storeLeft (l + i);
        if (stereo)
            x.storeRight (r + i);
    }

    for (int j = 0; j < Count; ++j)
        pairs[j].storeStates (*left[j], *right[j], !stereo);
}

using RunSections = void (*) (BiquadSection* const*, BiquadSection* const*, double*, double*, int, double) noexcept;

template <std::size_t... Counts>
constexpr std::array<RunSections, sizeof...(Counts)> runnersFor (std::index_sequence<Counts...>) noexcept
{
    return {&runSections<(int) Counts>...};
}

/** runSections for 0 to 8 sections. */
constexpr auto runners = runnersFor (std::make_index_sequence<9>{});
} // namespace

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

    // A design depends on nothing but its settings, so unchanged settings keep
    // the coefficients they already gave.
    if (!hasDesigns || designedLowCut[0] != lowCutHz || designedLowCut[1] != sampleRate)
    {
        const auto lowCut = designLowCut (lowCutHz, sampleRate);
        for (auto& channel : sections)
        {
            assign (channel[6], lowCut);
            assign (channel[7], lowCut);
        }
        designedLowCut = {lowCutHz, sampleRate};
    }

    for (int k = 0; k < numBands; ++k)
    {
        const auto i = (size_t) k;
        const std::array<double, 4> settings{freqHz[i], gainDb[i], q[i], sampleRate};
        if (hasDesigns && settings == designedBand[i])
            continue;

        const auto band = designBand (k, freqHz[i], gainDb[i], q[i], sampleRate);
        for (auto& channel : sections)
            assign (channel[i], band);
        designedBand[i] = settings;
    }
    hasDesigns = true;

    const int channelCount = std::min (numChannels, 2);
    if (channelCount <= 0 || numSamples <= 0)
        return;

    // The sections that run, in signal order: the low cut while on, then every
    // band that is not at exactly 0 dB.
    int order[8];
    int count = 0;
    if (lowCutHz > lowCutOffHz)
    {
        order[count++] = 6;
        order[count++] = 7;
    }
    for (int k = 0; k < numBands; ++k)
        if (gainDb[(size_t) k] != 0.0)
            order[count++] = k;

    // 10^0 is exactly 1.
    const double outGain = outputDb == 0.0 ? 1.0 : std::pow (10.0, 0.05 * outputDb);

    // Nothing runs and x * 1 is x: the block stays as it is.
    if (count == 0 && outGain == 1.0)
        return;

    BiquadSection* left[8];
    BiquadSection* right[8];
    const size_t rightSet = channelCount == 2 ? 1 : 0;
    for (int j = 0; j < count; ++j)
    {
        left[j] = &sections[0][(size_t) order[j]];
        right[j] = &sections[rightSet][(size_t) order[j]];
    }

    double* l = channels[0];
    double* r = channelCount == 2 ? channels[1] : channels[0];
    runners[(size_t) count](left, right, l, r, numSamples, outGain);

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

#include "SplitDeEsser.h"

#include "dsp/Decibels.h"
#include "dsp/StereoSection.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

void SplitDeEsser::clear() noexcept
{
    for (auto& d : detector)
        d.clear();
    for (auto& s : split)
        s.clear();
    envelope = 0.0;
}

void SplitDeEsser::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    const double fs = sampleRate;
    numChannels = std::clamp (numChannels, 0, 2);

    // Designs are redone only when one of their inputs changed.
    if (designInputs.changed ({freqHz, fs}))
        for (int c = 0; c < 2; ++c)
        {
            designBandPass (detector[(size_t) c], freqHz, 1.2, fs);
            lr4Coefficients (split[(size_t) c], freqHz / splitRatio, fs);
        }

    attackCoef = std::exp (-1.0 / (fs * 0.0003));
    releaseCoef = std::exp (-1.0 / (fs * 0.06));
    const double outGain = std::pow (10.0, 0.05 * outputDb);

    double maxRed = 0.0;
    double side[2] = {0.0, 0.0};

    // Below this envelope the level is surely under the threshold (by 1e-6 dB,
    // far beyond log10's rounding), so its log need not be taken.
    const double quietEnvelope = thresholdDb > -200.0 ? std::pow (10.0, (thresholdDb - 1.0e-6) * 0.05) : 0.0;

    // Filter states in locals: writes through the channel pointers would
    // otherwise reload them every sample.
    auto detectors = detector;
    auto splits = split;
    double env = envelope;
    const double attack = attackCoef, release = releaseCoef;
    struct
    {
        StereoSection detector, lowPass1, lowPass2, highPass1, highPass2;
    } pairs{StereoSection::of (detectors[0], detectors[1]),
            StereoSection::of (splits[0].lowPass1, splits[1].lowPass1),
            StereoSection::of (splits[0].lowPass2, splits[1].lowPass2),
            StereoSection::of (splits[0].highPass1, splits[1].highPass1),
            StereoSection::of (splits[0].highPass2, splits[1].highPass2)};

    // Two channels run as the two lanes of one register.
    for (int i = 0; i < numSamples && numChannels == 2; ++i)
    {
        const StereoPair x = StereoPair::of (channels[0][i], channels[1][i]);
        const StereoPair d = pairs.detector.process (x);
        const double peak = d.linkedPeak();

        env = peak + (env - peak) * (peak > env ? attack : release);

        const double over = env < quietEnvelope ? -1.0 : decibels (env) - thresholdDb;
        double reduction = over > 0.0 ? 0.75 * over : 0.0;
        reduction = std::min (reduction, rangeDb);
        maxRed = std::max (maxRed, reduction);
        const double g = reduction == 0.0 ? 1.0 : amplitudeOf (-reduction);

        StereoPair y;
        if (listen)
            y = d;
        else if (wide)
            y = x * g;
        else
            y = pairs.lowPass2.process (pairs.lowPass1.process (x)) + g * pairs.highPass2.process (pairs.highPass1.process (x));

        y = y * outGain;
        y.storeLeft (channels[0] + i);
        y.storeRight (channels[1] + i);
    }

    for (int i = 0; i < numSamples && numChannels < 2; ++i)
    {
        double peak = 0.0;
        for (int c = 0; c < numChannels; ++c)
        {
            side[c] = detectors[(size_t) c].process (channels[c][i]);
            peak = std::max (peak, std::abs (side[c]));
        }

        env = peak + (env - peak) * (peak > env ? attack : release);

        // dB through the natural log and the gain through exp: the same to rounding, at a fraction of the cost.
        const double over = env < quietEnvelope ? -1.0 : decibels (env) - thresholdDb;
        double reduction = over > 0.0 ? 0.75 * over : 0.0;
        reduction = std::min (reduction, rangeDb);
        maxRed = std::max (maxRed, reduction);
        const double g = reduction == 0.0 ? 1.0 : amplitudeOf (-reduction);

        for (int c = 0; c < numChannels; ++c)
        {
            const double x = channels[c][i];
            double y;

            if (listen)
                y = side[c];
            else if (wide)
                y = x * g;
            else
            {
                double low, high;
                lr4Split (splits[(size_t) c], x, low, high);
                y = low + g * high;
            }

            channels[c][i] = y * outGain;
        }
    }

    if (numChannels == 2)
    {
        pairs.detector.storeStates (detectors[0], detectors[1]);
        pairs.lowPass1.storeStates (splits[0].lowPass1, splits[1].lowPass1);
        pairs.lowPass2.storeStates (splits[0].lowPass2, splits[1].lowPass2);
        pairs.highPass1.storeStates (splits[0].highPass1, splits[1].highPass1);
        pairs.highPass2.storeStates (splits[0].highPass2, splits[1].highPass2);
    }
    detector = detectors;
    split = splits;
    envelope = env;
    maxReductionDb = maxRed;

    // Finite but huge 64-bit input can overflow a section or the envelope into
    // inf/NaN, which would stay there for good; restart instead.
    const auto finite = [] (const BiquadSection& b) noexcept
    { return std::isfinite (b.z1) && std::isfinite (b.z2); };
    bool ok = std::isfinite (envelope);
    for (int c = 0; c < 2; ++c)
    {
        const auto& s = split[(size_t) c];
        ok = ok && finite (detector[(size_t) c]) && finite (s.lowPass1) && finite (s.lowPass2)
             && finite (s.highPass1) && finite (s.highPass2);
    }

    if (!ok)
        clear();
}

} // namespace orvane

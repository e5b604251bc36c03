#include "Hobrin.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace orvane
{

namespace
{
// Positions in the specification's parameter list.
constexpr int amountParam = 0;
constexpr int sensParam = 1;
constexpr int smoothParam = 2;
constexpr int modeParam = 3;
constexpr int outParam = 4;

constexpr int smallestOrder = 11, largestOrder = 13;

/** The frame's window for 2^order samples, made once per process. */
const std::vector<double>& sqrtHannWindow (int order)
{
    static std::array<std::once_flag, largestOrder - smallestOrder + 1> once;
    static std::array<std::vector<double>, largestOrder - smallestOrder + 1> windows;
    const auto slot = (size_t) (order - smallestOrder);

    std::call_once (once[slot], [order, slot]
    {
        const int n = 1 << order;
        auto& w = windows[slot];
        w.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
            w[(size_t) i] = std::sqrt (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) n));
    });

    return windows[slot];
}
} // namespace

Hobrin::Hobrin()
    : OrvaneProcessor (hobrin::getSpec())
{
    fft.prepare (fftOrder);
    // Report the frame size before the first prepare too, for hosts that ask early.
    setLatencySamples (fftSize);
}

void Hobrin::prepareDsp (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    fftOrder = sampleRate > 100000.0 ? largestOrder : sampleRate > 50000.0 ? 12
                                                                           : smallestOrder;
    fftSize = 1 << fftOrder;
    hop = fftSize / 4;
    fft.prepare (fftOrder);

    const auto n = (size_t) fftSize;
    const auto bins = n / 2 + 1;

    window = sqrtHannWindow (fftOrder).data();

    for (size_t c = 0; c < 2; ++c)
    {
        inputRing[c].assign (n, 0.0);
        outputRing[c].assign (n, 0.0);
    }
    spectrum.assign (n, {0.0, 0.0});

    smoothedPower.assign (bins, 0.0);
    noisePrint.assign (bins, 0.0);
    smoothedGain.assign (bins, 1.0);
    rawGain.assign (bins, 1.0);

    // The bins the noise curve reads depend only on the rate and the size.
    for (size_t j = 0; j < curveBins.size(); ++j)
    {
        const auto f = 20.0 * std::pow (1000.0, (double) j / 127.0);
        curveBins[j] = std::min ((int) bins - 1, (int) (f / sampleRate * (double) n));
    }

    ringPos = 0;
    hopCounter = 0;
    firstFrame = true;
    printHold = 0;

    if (getLatencySamples() != fftSize)
        setLatencySamples (fftSize);
}

void Hobrin::processDsp (double* const* channels, int numChannels, int numSamples)
{
    numChannels = std::min (numChannels, 2);

    if (inputReplaced)
        printHold = fftSize + numSamples;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& in = inputRing[(size_t) c];
            auto& out = outputRing[(size_t) c];
            in[(size_t) ringPos] = channels[c][i];
            channels[c][i] = out[(size_t) ringPos];
            out[(size_t) ringPos] = 0.0;
        }

        ++hopCounter;
        if (++ringPos == fftSize)
            ringPos = 0;

        if (hopCounter == hop)
        {
            hopCounter = 0;
            processSpectralFrame (numChannels);
        }
    }

    printHold = std::max (0, printHold - numSamples);
    const auto g = std::pow (10.0, 0.05 * (double) getParamValue (outParam));

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            channels[c][i] *= g;
}

void Hobrin::processSpectralFrame (int numChannels) noexcept
{
    const auto n = fftSize;
    const auto half = n / 2;

    // Analysis, oldest sample first, both channels in one transform: left in
    // the real part, right in the imaginary part.
    auto& packed = spectrum;
    {
        const auto& left = inputRing[0];
        const auto& right = inputRing[1];
        const bool stereo = numChannels > 1;
        const int wrap = n - ringPos;
        for (int k = 0; k < n; ++k)
        {
            const auto at = (size_t) (k < wrap ? ringPos + k : k - wrap);
            packed[(size_t) k] = {left[at] * window[(size_t) k], stereo ? right[at] * window[(size_t) k] : 0.0};
        }

        fft.perform (reinterpret_cast<double*> (packed.data()), false);
    }

    // Noise print update.
    const auto mode = (int) std::lround (getParamValue (modeParam));
    const auto rise = std::pow (10.0, 0.3 * (double) hop / sampleRate);
    bool overflowed = false;

    for (int j = 0; j <= half && printHold == 0; ++j)
    {
        const auto bin = (size_t) j;
        // With Z the packed transform, |L_j|^2 + |R_j|^2 = (|Z_j|^2 + |Z_(N-j)|^2) / 2.
        double p = (std::norm (packed[bin]) + std::norm (packed[(size_t) ((n - j) & (n - 1))])) * 0.5;

        p /= (double) numChannels;

        const auto s = firstFrame ? p : 0.7 * smoothedPower[bin] + 0.3 * p;
        smoothedPower[bin] = s;
        auto& print = noisePrint[bin];

        if (firstFrame)
            print = s;
        else if (mode == (int) NoisePrintMode::adapt)
            print = print > s ? 0.6 * print + 0.4 * s : print * rise;
        else if (mode == (int) NoisePrintMode::learn)
            print = 0.95 * print + 0.05 * p;

        print = std::max (print, 1.0e-20);
        overflowed = overflowed || !std::isfinite (s) || !std::isfinite (print);
    }

    // Huge (finite) 64-bit input can overflow the powers; the recursive estimates
    // would then stay infinite for good, so the next frame learns them afresh.
    firstFrame = printHold > 0 ? firstFrame : overflowed;

    // Wiener-type gain with a floor.
    const auto floorGain = std::pow (10.0, -0.05 * (double) getParamValue (amountParam));
    const auto h = std::pow (10.0, 0.1 * (double) getParamValue (sensParam));
    const auto a = (double) getParamValue (smoothParam) * 0.9 / 100.0;

    for (int j = 0; j <= half; ++j)
    {
        const auto bin = (size_t) j;
        const auto e = std::max (0.0, smoothedPower[bin] / (h * noisePrint[bin]) - 1.0);
        rawGain[bin] = std::max (floorGain, e / (e + 1.0));
    }

    // Across frequency, then over time: rises close half the gap, falls follow "smooth".
    double reductionSum = 0.0, product = 1.0;

    for (int j = 0; j <= half; ++j)
    {
        const auto below = rawGain[(size_t) std::max (0, j - 1)];
        const auto above = rawGain[(size_t) std::min (half, j + 1)];
        const auto t = (2.0 * rawGain[(size_t) j] + below + above) / 4.0;
        auto& g = smoothedGain[(size_t) j];
        g = t > g ? 0.5 * g + 0.5 * t : a * g + (1.0 - a) * t;
        // The meter's logs are taken of products of 16 gains (each at least
        // 1e-12, so no product underflows): a sum of logs for a sixteenth of them.
        product *= std::max (1.0e-12, g);
        if ((j & 15) == 15 || j == half)
        {
            reductionSum -= std::log (product) * dbPerNeper;
            product = 1.0;
        }
    }

    moduleMeters[0].store ((float) (reductionSum / (double) (half + 1)));

    // Resynthesis and overlap-add: the gain is real and even in frequency, so
    // scaling the packed transform scales both channels, and one inverse
    // transform gives left in the real part and right in the imaginary part.
    const auto scale = 1.0 / (double) n;

    packed[0] *= smoothedGain[0];
    packed[(size_t) half] *= smoothedGain[(size_t) half];
    for (int j = 1; j < half; ++j)
    {
        packed[(size_t) j] *= smoothedGain[(size_t) j];
        packed[(size_t) (n - j)] *= smoothedGain[(size_t) j];
    }

    fft.perform (reinterpret_cast<double*> (packed.data()), true);

    {
        auto& left = outputRing[0];
        auto& right = outputRing[1];
        const bool stereo = numChannels > 1;
        const int wrap = n - ringPos;
        for (int k = 0; k < n; ++k)
        {
            const auto at = (size_t) (k < wrap ? ringPos + k : k - wrap);
            const auto& y = packed[(size_t) k];
            left[at] += window[(size_t) k] * y.real() * scale * 0.5;
            if (stereo)
                right[at] += window[(size_t) k] * y.imag() * scale * 0.5;
        }
    }

    // The noise print as the display's noise floor.
    const auto s = 2.0 / ((double) n * 0.6366);

    for (size_t j = 0; j < curveBins.size(); ++j)
        noiseCurve[j].store ((float) decibels (std::sqrt (noisePrint[(size_t) curveBins[j]]) * s));

    noiseCurveReady.store (true);
}

ParamValueList Hobrin::suggestFromSprinkle (const SprinkleReport& report)
{
    const auto d = report.medianDb - report.noiseDb;

    // A gap of 30 dB gives 21 dB of reduction and sensitivity 3; at 10 dB the computed 35 is
    // capped at 30 and sensitivity is 6.
    return {
        {"amount", (float) std::min (30.0, std::max (4.0, 42.0 - 0.7 * d))},
        {"sens", d < 20.0 ? 6.0f : 3.0f},
        {"smooth", 60.0f},
        {"mode", 0.0f},
    };
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Hobrin();
}

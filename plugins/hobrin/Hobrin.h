#pragma once

#include "Fft.h"
#include "OrvaneProcessor.h"

#include <array>
#include <complex>
#include <vector>

namespace orvane
{

namespace hobrin
{
/** The discrete "mode" parameter built from its choices. */
ParamSpec makeNoisePrintParam (const juce::StringArray& choices);
/** Fills Hobrin's specification. */
PluginSpec makeSpec();
/** The module's one specification, built by makeSpec on first use. */
const PluginSpec& getSpec();
} // namespace hobrin

/** How the noise print follows the signal: the "mode" value, rounded. */
enum class NoisePrintMode : int
{
    adapt = 0,
    learn = 1,
    freeze = 2
};

/** The spectral noise suppressor.

    Frames of N samples every N / 4, square-root Hann windowed both ways, are
    compared bin by bin with a noise print learnt from the signal and lowered
    by a Wiener-type gain with a floor set by "amount". The output is the
    input delayed by exactly N samples, which is the latency reported.
*/
class Hobrin : public OrvaneProcessor
{
public:
    Hobrin();
    ~Hobrin() override = default;

    void prepareDsp (double sampleRate, int maxBlock) override;
    void processDsp (double* const* channels, int numChannels, int numSamples) override;
    ParamValueList suggestFromSprinkle (const SprinkleReport& report) override;

    /** One spectral frame over the last N input samples (audio thread). */
    void processSpectralFrame (int numChannels) noexcept;

    // Suppressor state; owned by the audio thread.
    double sampleRate = 48000.0;
    int fftOrder = 11;
    int fftSize = 2048;
    int hop = 512;
    int ringPos = 0;
    int hopCounter = 0;
    bool firstFrame = true;
    /** Samples for which frames leave the noise print alone: their window holds
        input the processor base replaced by 0, which is no silence to learn. */
    int printHold = 0;
    Fft fft;
    /** The square-root Hann window of the frame size, fftSize samples
        shared by every instance. */
    const double* window = nullptr;
    std::vector<double> smoothedPower;
    std::vector<double> noisePrint;
    std::vector<double> smoothedGain;
    std::vector<double> rawGain;
    std::array<std::vector<double>, 2> inputRing;
    std::array<std::vector<double>, 2> outputRing;
    /** Both channels' frame in one transform: left in the real part, right
        in the imaginary part. */
    std::vector<std::complex<double>> spectrum;

    /** The bin each point of the noise curve reads, set by prepareDsp. */
    std::array<int, noiseCurvePoints> curveBins{};
};

} // namespace orvane

#pragma once

#include "Fft.h"
#include "KeyCandidate.h"
#include "RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace orvane
{

/** One spectral peak of a frame. */
struct SpectralPeak
{
    double frequency = 0.0; // Hz
    double weight = 0.0;    // (0, 1], square root of the magnitude relative to the frame maximum
};

/** The key finder's analysis engine.

    Takes a mono stream at the input rate, low-passes and decimates it to an
    analysis rate near 11025 Hz, and every 2048 analysis samples turns the last
    8192 into a spectral frame whose peaks accumulate into two 120-bin pitch
    histograms (bin = 10 x pitch class + tenths of a semitone above equal
    temperament with A4 = 440 Hz): all peaks, and those below 220 Hz.

    One thread feeds a detector (pushSamples); any thread may read the
    histograms, the frame count and the settings at the same time without a
    lock. The object is large: create it on the heap.
*/
class KeyDetector
{
public:
    static constexpr int frameSize = 8192;
    static constexpr int hopSize = 2048;
    static constexpr int numPitchBins = 120;
    static constexpr int maxPeaks = 2048;

    /** Two-pole section in transposed direct form II. */
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1 = 0.0, z2 = 0.0;

        double process (double x) noexcept
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    KeyDetector();

    /** Sets the decimation and anti-alias filter for an input rate and clears
        the ring, the counters and the histograms. Keeps the four settings. */
    void prepare (double sampleRateHz);

    /** Clears both histograms and the frame count. */
    void reset() noexcept;

    /** Feeds mono samples; runs a frame analysis every hop. Allocates nothing. */
    void pushSamples (const float* samples, int numSamples) noexcept;

    //==============================================================================
    // Estimation (reads the histograms; safe on any thread while another feeds).

    /** Deviation of the music from A4 = 440 Hz in cents, -50..+50. */
    double estimateTuningCents() const noexcept;

    /** Pitch-class weights C..B, tuned and mixed with the bass chroma; sums to 1
        when there is any energy, else all zero. */
    std::array<double, 12> computeChroma() const noexcept;

    /** All 24 keys, best first, with softmax probabilities. */
    std::vector<KeyCandidate> rankKeys() const;

    //==============================================================================
    // Settings, written by the feeding thread's owner before feeding.

    RelaxedAtomic<double> bassWeight{0.5};    // 0..1, weight of the bass chroma
    RelaxedAtomic<double> lowHz{50.0};        // lowest frequency of the peak search
    RelaxedAtomic<double> highHz{2100.0};     // highest frequency of the peak search
    RelaxedAtomic<double> memorySeconds{0.0}; // histogram decay time constant; 0 = none

    //==============================================================================
    // Read side.

    std::array<std::atomic<double>, numPitchBins> fullBins{};
    std::array<std::atomic<double>, numPitchBins> bassBins{};
    std::atomic<int32_t> frameCount{0};

    /** Set by the user interface; clears the histograms at the next feed. */
    std::atomic<bool> resetRequested{false};

    double getAnalysisRate() const noexcept { return analysisRate; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getDecimation() const noexcept { return decimation; }
    int getAnalysedSamples() const noexcept { return analysedSamples; }
    const Section& getLowPassSection (int index) const noexcept { return lowPass[(size_t) (index & 1)]; }

    /** Peaks of the last analysed frame, ascending in frequency. Feeding thread only. */
    const std::vector<SpectralPeak>& getPeaks() const noexcept { return peaks; }

    //==============================================================================
    /** Histogram bin of a frequency: nearest tenth of a semitone, wrapped to 0..119. */
    static int pitchBinFor (double frequencyHz) noexcept;

    /** Whether a peak also counts toward the bass histogram. */
    static bool isBassFrequency (double frequencyHz) noexcept { return frequencyHz < 220.0; }

    /** Reduces the weight of peaks that a lower peak explains as its 3rd, 5th
        or 6th harmonic. Peaks must be in ascending frequency order. */
    static void suppressHarmonics (std::vector<SpectralPeak>& peaks) noexcept;

    /** Per-frame histogram decay for a memory time constant; 1 when memory is 0. */
    static double decayPerFrame (double memorySeconds, double analysisRate) noexcept;

private:
    void analyseFrame() noexcept;

    double sampleRate = 48000.0;
    RelaxedAtomic<double> analysisRate{12000.0};
    int32_t decimation = 4;
    int32_t decimationPhase = 0;
    int32_t writePosition = 0;
    int32_t hopCounter = 0;
    int32_t analysedSamples = 0;

    std::array<Section, 2> lowPass{};
    Fft fft;
    std::vector<double> ring, window, magnitudes, spectrum; // spectrum: interleaved complex
    std::vector<SpectralPeak> peaks;
};

} // namespace orvane

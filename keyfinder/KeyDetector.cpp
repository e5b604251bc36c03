/*
 * Collects a fading histogram of pitch from a stream of samples and ranks the keys from it.
 * pushSamples low-passes and thins the input into a ring buffer, and after each hop analyseFrame
 * turns the ring into spectral peaks, weakens likely harmonics and adds the rest to a full and a
 * bass histogram. rankKeys folds both into twelve pitch classes, corrected for tuning, and scores
 * those. prepare has to come before the first push, as it sets the filter and the rates.
 */
#include "KeyDetector.h"

#include "KeyEstimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane
{

namespace
{
constexpr double twoPi = 6.283185307179586;
// About -80 dB relative to full scale.
constexpr double silenceRms = 1.0e-4;
constexpr double peakFloor = 0.015;
// A deviation of 1.2 %, roughly 20 cents.
constexpr double harmonicTolerance = 0.012;
constexpr double harmonicKeep = 0.35;
} // namespace

KeyDetector::KeyDetector()
{
    fft.prepare (13);
    ring.assign ((size_t) frameSize, 0.0);
    magnitudes.assign ((size_t) frameSize, 0.0);
    spectrum.assign ((size_t) frameSize * 2, 0.0);

    window.resize ((size_t) frameSize);
    for (int i = 0; i < frameSize; ++i)
        window[(size_t) i] = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) frameSize);

    peaks.reserve ((size_t) maxPeaks);
    reset();
}

void KeyDetector::prepare (double sampleRateHz)
{
    sampleRate = sampleRateHz;
    // Keeps the analysis rate at or above 11025 Hz when the input allows it: 44100 Hz is divided
    // by 4 to 11025, 48000 Hz also by 4 to 12000. Lower input rates are not thinned.
    decimation = std::max (1, (int) std::floor (sampleRateHz / 11025.0));
    analysisRate = sampleRateHz / (double) decimation;

    // The cutoff must lie below half the analysis rate or thinning would fold high tones into the
    // band. At 11025 Hz it is 4630 Hz, against a limit of 5512 Hz.
    const double cutoff = std::min (0.49 * sampleRateHz, std::max (5.0, 0.42 * analysisRate.get()));
    const double w0 = twoPi * cutoff / sampleRateHz;
    const double alpha = std::sin (w0) / 1.4142;
    const double cosW0 = std::cos (w0);
    const double a0 = 1.0 + alpha;

    Section section;
    section.b0 = (1.0 - cosW0) * 0.5 / a0;
    section.b1 = (1.0 - cosW0) / a0;
    section.b2 = section.b0;
    section.a1 = -2.0 * cosW0 / a0;
    section.a2 = (1.0 - alpha) / a0;
    lowPass.fill (section);

    std::fill (ring.begin(), ring.end(), 0.0);
    writePosition = 0;
    hopCounter = 0;
    decimationPhase = 0;
    analysedSamples = 0;
    reset();
}

// Clears the histograms and the frame count; the ring and the filter states are left to prepare.
void KeyDetector::reset() noexcept
{
    for (auto& bin : fullBins)
        bin.store (0.0);
    for (auto& bin : bassBins)
        bin.store (0.0);
    frameCount.store (0);
}

void KeyDetector::pushSamples (const float* samples, int numSamples) noexcept
{
    // The request is carried out here, between frames, so the histograms are not cleared while
    // analyseFrame is updating them. The exchange also takes the request back, so it acts once.
    if (resetRequested.exchange (false))
    {
        reset();
        analysedSamples = 0;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        // A non-finite sample from upstream would stick in the filter states
        // and deafen the detector until the next prepare: count it as silence.
        const double x = std::isfinite (samples[n]) ? (double) samples[n] : 0.0;
        const double y = lowPass[1].process (lowPass[0].process (x));

        if (++decimationPhase < decimation)
            continue;

        decimationPhase = 0;
        ring[(size_t) writePosition] = y;
        writePosition = (writePosition + 1) % frameSize;
        ++hopCounter;
        if (analysedSamples < std::numeric_limits<int32_t>::max()) // days of live listening must not wrap
            ++analysedSamples;

        // The first frame waits for two hops of samples; after that one follows per hop.
        if (hopCounter >= hopSize && analysedSamples >= 2 * hopSize)
        {
            hopCounter = 0;
            analyseFrame();
        }
    }
}

void KeyDetector::analyseFrame() noexcept
{
    double sumSquares = 0.0;
    for (int i = 0; i < frameSize; ++i)
    {
        // writePosition points at the oldest sample, so reading from there puts the ring in time
        // order.
        const double s = ring[(size_t) ((writePosition + i) % frameSize)];
        spectrum[(size_t) (2 * i)] = s * window[(size_t) i];
        spectrum[(size_t) (2 * i + 1)] = 0.0;
        sumSquares += s * s;
    }

    // Leaving before the decay step means that silence neither adds to the histograms nor fades
    // them.
    if (std::sqrt (sumSquares / (double) frameSize) < silenceRms)
        return;

    fft.perform (spectrum.data(), false);

    const double rate = analysisRate;
    // The values are clamped as doubles because converting one outside the int range is undefined.
    // The limits 2 and frameSize / 2 - 3 keep the neighbours k - 2 and k + 2, read below, inside
    // the computed magnitudes.
    const int lowBin = std::max (2, (int) std::clamp (lowHz.get() / rate * frameSize, -1.0, (double) frameSize));
    const int highBin = std::min (frameSize / 2 - 3, (int) std::clamp (highHz.get() / rate * frameSize, -1.0, (double) frameSize));

    for (int k = std::max (0, lowBin - 2); k <= std::min (frameSize / 2 - 1, highBin + 2); ++k)
        magnitudes[(size_t) k] = std::hypot (spectrum[(size_t) (2 * k)], spectrum[(size_t) (2 * k + 1)]);

    double maximum = 0.0;
    for (int k = lowBin; k <= highBin; ++k)
        maximum = std::max (maximum, magnitudes[(size_t) k]);

    if (!(maximum > 0.0))
        return;

    peaks.clear();
    for (int k = lowBin; k <= highBin; ++k)
    {
        const double m = magnitudes[(size_t) k];
        // Strict on the left and loose on the right, so two equal neighbouring bins yield one
        // peak, the left one.
        if (m < peakFloor * maximum
            || !(m > magnitudes[(size_t) (k - 1)]) || !(m >= magnitudes[(size_t) (k + 1)])
            || !(m > magnitudes[(size_t) (k - 2)]) || !(m >= magnitudes[(size_t) (k + 2)]))
            continue;

        const double a = std::log (magnitudes[(size_t) (k - 1)] + 1e-12);
        const double b = std::log (m + 1e-12);
        const double c = std::log (magnitudes[(size_t) (k + 1)] + 1e-12);
        const double d = a - 2.0 * b + c;
        // Fits a parabola through three log magnitudes to place the peak between bins. With a = 1,
        // b = 3, c = 2, d is -3 and delta 0.17, a shift towards the stronger right neighbour.
        const double delta = d == 0.0 ? 0.0 : std::clamp (0.5 * (a - c) / d, -0.5, 0.5);

        // Staying within the capacity reserved in the constructor keeps push_back from allocating.
        // When the list is full, the higher peaks are dropped. The square root lifts weak peaks: a
        // quarter of the maximum weighs 0.5.
        if (peaks.size() < (size_t) maxPeaks)
            peaks.push_back ({((double) k + delta) * rate / (double) frameSize, std::sqrt (m / maximum)});
    }

    suppressHarmonics (peaks);

    std::array<double, numPitchBins> frameFull{}, frameBass{};
    double total = 0.0;
    for (const auto& peak : peaks)
    {
        const int index = pitchBinFor (peak.frequency);
        frameFull[(size_t) index] += peak.weight;
        if (isBassFrequency (peak.frequency))
            frameBass[(size_t) index] += peak.weight;
        total += peak.weight;
    }

    if (!(total > 0.0))
        return;

    const double decay = decayPerFrame (memorySeconds, rate);
    for (size_t i = 0; i < (size_t) numPitchBins; ++i)
    {
        // Dividing by the total gives each counted frame the same say, however loud it was.
        fullBins[i].store (frameFull[i] / total + decay * fullBins[i].load());
        bassBins[i].store (frameBass[i] / total + decay * bassBins[i].load());
    }

    frameCount.store (frameCount.load() + 1);
}

int KeyDetector::pitchBinFor (double frequencyHz) noexcept
{
    // Ten bins per semitone: 440 Hz is MIDI note 69 and gives 690 before wrapping. The double
    // remainder also handles the negative notes of very low frequencies.
    const double midi = 12.0 * std::log2 (frequencyHz / 440.0) + 69.0;
    const long b = std::lround (10.0 * midi);
    return (int) (((b % numPitchBins) + numPitchBins) % numPitchBins);
}

void KeyDetector::suppressHarmonics (std::vector<SpectralPeak>& list) noexcept
{
    // These multiples land on other pitch classes, a fifth or a major third above the fundamental.
    // Multiples 2 and 4 are octaves and keep the pitch class.
    static constexpr double harmonicNumbers[] = {3.0, 5.0, 6.0};

    for (auto& harmonic : list)
    {
        for (const auto& fundamental : list)
        {
            // Relies on the list rising in frequency, as analyseFrame builds it.
            if (!(fundamental.frequency < harmonic.frequency))
                break;

            for (const double h : harmonicNumbers)
            {
                // With a peak at 110 Hz, one at 331 Hz is 0.3 % off 3 x 110 and drops to 35 % of
                // its weight, unless the lower peak is too faint to explain it.
                if (std::abs (harmonic.frequency / (fundamental.frequency * h) - 1.0) < harmonicTolerance
                    && fundamental.weight > 0.3 * harmonic.weight)
                {
                    harmonic.weight *= harmonicKeep;
                    break;
                }
            }
        }
    }
}

double KeyDetector::decayPerFrame (double memory, double rate) noexcept
{
    // Older frames shrink to 1/e after memory seconds. A memory of 0 gives a factor of 1, so
    // nothing fades and all frames count alike.
    if (memory > 0.0 && rate > 0.0)
        return std::exp (-((double) hopSize / rate) / memory);
    return 1.0;
}

//==============================================================================
double KeyDetector::estimateTuningCents() const noexcept
{
    double c = 0.0, s = 0.0;
    for (int i = 0; i < numPitchBins; ++i)
    {
        const double v = fullBins[(size_t) i].load();
        // The place within a semitone is averaged as an angle because bins 9 and 0 are neighbours.
        // Energy at place 2 alone gives 72 degrees or +20 cents, at place 9 it gives -10 cents.
        const double angle = twoPi * (double) (i % 10) / 10.0;
        c += v * std::cos (angle);
        s += v * std::sin (angle);
    }

    if (c == 0.0 && s == 0.0)
        return 0.0;
    return std::atan2 (s, c) / twoPi * 100.0;
}

std::array<double, 12> KeyDetector::computeChroma() const noexcept
{
    const double shift = estimateTuningCents() / 100.0;

    std::array<double, 12> chroma{};
    foldTo12 (fullBins, shift, chroma);
    normalise12 (chroma);

    std::array<double, 12> bass{};
    foldTo12 (bassBins, shift, bass);
    normalise12 (bass);

    // Both parts are normalised before mixing, so the weight sets the bass share independently of
    // how much bass energy was collected.
    const double weight = bassWeight;
    for (size_t j = 0; j < 12; ++j)
        chroma[j] += weight * bass[j];
    normalise12 (chroma);
    return chroma;
}

std::vector<KeyCandidate> KeyDetector::rankKeys() const
{
    return rankChroma (computeChroma());
}

} // namespace orvane

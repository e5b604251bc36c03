/*
 * Feeds a KeyDetector synthetic tones whose right answer follows from arithmetic, then checks its
 * frame count, its last frame's peaks and its two 120-bin histograms. The signal tests share one
 * path: preparedDetector fixes the rate, settings such as lowHz are changed after that,
 * renderChord or binTones makes samples, push feeds them, and results are read on the same thread.
 * At 44.1 kHz one sample in four is kept, so the expected numbers rest on 11025 Hz, spectrum bins
 * 11025 / 8192 = 1.3458 Hz apart and a hop of 2048 kept samples, or 8192 input samples. No
 * detector is shared between tests.
 */
#include "KeyDetector.h"
#include "AllocationCounter.h"
#include "KeySignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

namespace orvane
{
namespace
{

using test::noteHz;
using test::renderChord;

// prepare has to run before samples are pushed, since it sets the decimation and the low-pass for
// the rate and empties the histograms.
std::unique_ptr<KeyDetector> preparedDetector (double rate)
{
    auto detector = std::make_unique<KeyDetector>();
    detector->prepare (rate);
    return detector;
}

// The range is not checked: start + count must stay within samples, and count must fit an int.
void push (KeyDetector& detector, const std::vector<float>& samples, size_t start, size_t count)
{
    detector.pushSamples (samples.data() + start, (int) count);
}

// Evaluates the section's transfer function on the unit circle, with z1 standing for a delay of
// one sample. The denominator starts at 1, so the coefficients must already be divided by a0.
double sectionGainAt (const KeyDetector::Section& s, double frequencyHz, double rate)
{
    const auto z1 = std::polar (1.0, -6.283185307179586 * frequencyHz / rate);
    const auto z2 = z1 * z1;
    return std::abs ((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2));
}

// Loads the bins one after another, so the total is exact only while nothing else is feeding the
// detector, as is the case here.
double sum (const std::array<std::atomic<double>, 120>& bins)
{
    double total = 0.0;
    for (const auto& b : bins)
        total += b.load();
    return total;
}

//==============================================================================
TEST (KeyDetector, PrepareChoosesDecimationAndAntiAliasCutoff)
{
    struct Case
    {
        double rate;
        int decimation;
        double analysisRate, cutoffHz;
    };
    // The cut-off is 0.42 of the analysis rate: 44100 / 4 = 11025 and 0.42 * 11025 = 4630.5. It
    // stays below the new Nyquist limit of 5512.5 Hz, leaving the filter room to fall before
    // content folds back.
    const Case cases[] = {
        {8000.0, 1, 8000.0, 3360.0},
        {22050.0, 2, 11025.0, 4630.5},
        {44100.0, 4, 11025.0, 4630.5},
        {48000.0, 4, 12000.0, 5040.0},
        {96000.0, 8, 12000.0, 5040.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto d = preparedDetector (c.rate);
        EXPECT_EQ (d->getDecimation(), c.decimation);
        EXPECT_DOUBLE_EQ (d->getAnalysisRate(), c.analysisRate);

        // Two equal Butterworth sections: each is 3 dB down at the cut-off.
        for (int i = 0; i < 2; ++i)
        {
            const auto& s = d->getLowPassSection (i);
            EXPECT_NEAR (sectionGainAt (s, 1.0, c.rate), 1.0, 1e-6);
            // The frequency is taken at the input rate because the filter runs before decimation.
            // Both sections in series pass half the amplitude at the cut-off.
            EXPECT_NEAR (sectionGainAt (s, c.cutoffHz, c.rate), std::sqrt (0.5), 1e-4);
        }
    }
}

TEST (KeyDetector, PrepareClearsStateButKeepsSettings)
{
    auto d = preparedDetector (44100.0);
    d->bassWeight = 0.9;
    d->lowHz = 40.0;
    d->highHz = 1200.0;
    d->memorySeconds = 20.0;
    // 40000 samples complete four hops of 8192, and the first frame needs two, so three frames are
    // counted. Without them the zeros expected after the second prepare would prove nothing.
    const auto tone = renderChord ({440.0}, 44100.0, 40000);
    push (*d, tone, 0, tone.size());
    ASSERT_GT (d->frameCount.load(), 0);

    d->prepare (48000.0);
    EXPECT_EQ (d->frameCount.load(), 0);
    EXPECT_EQ (sum (d->fullBins), 0.0);
    EXPECT_EQ (d->getAnalysedSamples(), 0);
    EXPECT_EQ ((double) d->bassWeight, 0.9);
    EXPECT_EQ ((double) d->lowHz, 40.0);
    EXPECT_EQ ((double) d->highHz, 1200.0);
    EXPECT_EQ ((double) d->memorySeconds, 20.0);
}

TEST (KeyDetector, PitchBinMapping)
{
    struct Case
    {
        double hz;
        int bin;
        bool bass;
    };
    // There are ten bins of 10 cents to a semitone, counted from C, so A is 9 * 10 = 90. 453 Hz
    // lies 50.4 cents above A and lands five bins up. 219.9 Hz is 0.8 cents flat and still gives
    // 90, so the mapping rounds to the nearest bin instead of cutting down to 89. Bass means
    // strictly below 220 Hz.
    const Case cases[] = {
        {440.0, 90, false},
        {110.0, 90, true},
        {219.9, 90, true},
        {220.0, 90, false},
        {453.0, 95, false}, // +50.4 cents
        {261.6256, 0, false},
        {5.0, KeyDetector::pitchBinFor (5.0 * 64.0), true}, // below MIDI note 0 still wraps
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (KeyDetector::pitchBinFor (c.hz), c.bin);
        EXPECT_EQ (KeyDetector::isBassFrequency (c.hz), c.bass);
    }
}

TEST (KeyDetector, SineLandsInItsBinAndOnlyLowNotesInTheBassHistogram)
{
    struct Case
    {
        double hz;
        int bin;
        bool bass;
    };
    for (const Case c : {Case{440.0, 90, false}, Case{110.0, 90, true}, Case{261.6256, 0, false}})
    {
        SCOPED_TRACE (c.hz);
        auto d = preparedDetector (44100.0);
        // Three seconds are 132300 samples, or 16 whole hops, which make 15 frames.
        const auto tone = renderChord ({c.hz}, 44100.0, 44100 * 3);
        push (*d, tone, 0, tone.size());

        const int frames = d->frameCount.load();
        ASSERT_GT (frames, 10);
        EXPECT_NEAR (sum (d->fullBins), (double) frames, 1e-9); // each frame adds exactly 1
        EXPECT_GT (d->fullBins[(size_t) c.bin].load(), 0.99 * frames);
        EXPECT_NEAR (d->bassBins[(size_t) c.bin].load(), c.bass ? d->fullBins[(size_t) c.bin].load() : 0.0, 1e-9);
        EXPECT_NEAR (sum (d->bassBins), c.bass ? sum (d->fullBins) : 0.0, 0.01 * frames);
    }
}

TEST (KeyDetector, FirstFrameAfterTwoHopsThenEveryHop)
{
    struct Case
    {
        double rate;
        size_t firstFrameSample, hopSamples;
    };
    // A hop is 2048 kept samples at these rates: 8192 / 4, 16384 / 8 and 2048 / 1. The first frame
    // waits for 4096 kept samples, which is 32768 input samples at 96 kHz.
    for (const Case c : {Case{44100.0, 16384, 8192}, Case{48000.0, 16384, 8192}, Case{96000.0, 32768, 16384}, Case{8000.0, 4096, 2048}})
    {
        SCOPED_TRACE (c.rate);
        auto d = preparedDetector (c.rate);
        const auto tone = renderChord ({440.0}, c.rate, (int) (c.firstFrameSample + 2 * c.hopSamples));

        // Stopping one sample short pins the exact moment. It also shows that the last sample of
        // each decimation group is the one kept; keeping the first would complete the frame early
        // at 44.1 kHz.
        push (*d, tone, 0, c.firstFrameSample - 1);
        EXPECT_EQ (d->frameCount.load(), 0);
        push (*d, tone, c.firstFrameSample - 1, 1);
        EXPECT_EQ (d->frameCount.load(), 1);
        push (*d, tone, c.firstFrameSample, c.hopSamples - 1);
        EXPECT_EQ (d->frameCount.load(), 1);
        push (*d, tone, c.firstFrameSample + c.hopSamples - 1, 1);
        EXPECT_EQ (d->frameCount.load(), 2);
    }
}

TEST (KeyDetector, SilenceGate)
{
    // The amplitude is a peak value, so 5e-5 has an RMS of about 3.5e-5, under the gate at 1e-4.
    // The 5e-4 tone further down has 3.5e-4 and passes.
    for (const double amplitude : {0.0, 5.0e-5})
    {
        auto d = preparedDetector (44100.0);
        const auto tone = renderChord ({440.0}, 44100.0, 44100 * 2, amplitude);
        push (*d, tone, 0, tone.size());
        EXPECT_EQ (d->frameCount.load(), 0) << amplitude;
        EXPECT_EQ (sum (d->fullBins), 0.0);
    }

    auto d = preparedDetector (44100.0);
    const auto quiet = renderChord ({440.0}, 44100.0, 44100 * 2, 5.0e-4);
    push (*d, quiet, 0, quiet.size());
    EXPECT_GT (d->frameCount.load(), 0);

    // Half a decibel on either side of an RMS of 1e-4 (a sine's peak is sqrt 2 times its RMS).
    for (const double db : {-0.5, 0.5})
    {
        auto e = preparedDetector (44100.0);
        // The two tones have an RMS of about 9.4e-5 and 1.06e-4.
        const auto tone = renderChord ({440.0}, 44100.0, 44100 * 2, std::sqrt (2.0) * 1.0e-4 * std::pow (10.0, db / 20.0));
        push (*e, tone, 0, tone.size());
        EXPECT_EQ (e->frameCount.load() > 0, db > 0.0) << db;
    }
}

TEST (KeyDetector, SearchBandExcludesToneBelowLowLimit)
{
    // 40 Hz sits below a 50 Hz limit; the band edge sees only its slope, never a peak.
    for (const double lowHz : {50.0, 30.0})
    {
        auto d = preparedDetector (44100.0);
        d->lowHz = lowHz;
        const auto tone = renderChord ({40.0}, 44100.0, 44100 * 2);
        push (*d, tone, 0, tone.size());
        // 40 Hz falls at bin 29.7, while limits of 50 and 30 Hz fall at bins 37.1 and 22.3. A
        // frame in which no peak is found is not counted, so frameCount tells whether the tone was
        // seen.
        EXPECT_EQ (d->frameCount.load() > 0, lowHz < 40.0) << lowHz;
    }

    // An inverted band holds nothing; a band past Nyquist stops at the last usable bin.
    struct Band
    {
        double lowHz, highHz, toneHz;
        bool counted;
    };
    // 5000 Hz lies above the 4630.5 Hz cut-off but below Nyquist, so it arrives weakened and, as
    // the only tone, still makes the peak.
    for (const Band b : {Band{1000.0, 500.0, 700.0, false}, Band{50.0, 1.0e6, 5000.0, true}})
    {
        SCOPED_TRACE (b.highHz);
        auto d = preparedDetector (44100.0);
        d->lowHz = b.lowHz;
        d->highHz = b.highHz;
        const auto tone = renderChord ({b.toneHz}, 44100.0, 44100 * 2);
        push (*d, tone, 0, tone.size());
        EXPECT_EQ (d->frameCount.load() > 0, b.counted);
    }
}

TEST (KeyDetector, MaximumComesFromTheSearchBandOnly)
{
    // A loud tone centred two bins below the band's lowest bin: the Hann main
    // lobe puts it in bins lowBin - 2 and lowBin - 1 and zero in lowBin. The
    // quiet tone in the band still sets the frame maximum, so it weighs 1.
    const double binHz = 11025.0 / 8192.0;
    auto d = preparedDetector (44100.0);
    d->lowHz = 100.5 * binHz; // lowBin 100
    const auto loud = renderChord ({98.0 * binHz}, 44100.0, 44100 * 2, 0.5);
    // One hundredth of the loud tone, which is below the 1.5 % a peak needs. If the loud tone set
    // the maximum, this one would vanish from the list instead of weighing 1.
    const auto quiet = renderChord ({300.0 * binHz}, 44100.0, 44100 * 2, 0.005);
    std::vector<float> mix (loud.size());
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = loud[i] + quiet[i];
    push (*d, mix, 0, mix.size());
    ASSERT_GT (d->frameCount.load(), 0);

    const auto& peaks = d->getPeaks();
    ASSERT_EQ (peaks.size(), 1u);
    EXPECT_NEAR (peaks[0].frequency, 300.0 * binHz, 0.01);
    EXPECT_DOUBLE_EQ (peaks[0].weight, 1.0);
}

struct Tone
{
    // bin may be fractional, which puts the tone between two FFT bins; amplitude is the peak
    // value.
    double bin, amplitude;
};

// Sines at 44.1 kHz placed by their FFT bin at the analysis rate 11025 Hz.
std::vector<float> binTones (std::initializer_list<Tone> tones, int numSamples = 44100 * 3)
{
    std::vector<float> out ((size_t) numSamples);
    for (int n = 0; n < numSamples; ++n)
    {
        double sum = 0.0;
        for (const auto& t : tones)
            sum += t.amplitude * std::sin (6.283185307179586 * t.bin * 11025.0 / 8192.0 * n / 44100.0);
        out[(size_t) n] = (float) sum;
    }
    return out;
}

// Gives the peaks of the last complete frame. The reference is good only while the detector lives,
// and another push may change what it shows.
const std::vector<SpectralPeak>& lastFramePeaks (KeyDetector& d, const std::vector<float>& input)
{
    push (d, input, 0, input.size());
    return d.getPeaks();
}

TEST (KeyDetector, SearchBandEdgesTakeTheToneInsideAndNotTheStrongerOneOutside)
{
    // An integer-bin tone fills exactly its bin and half of each neighbour
    // (periodic Hann), so the edges are exact. lowHz 100.5 and highHz 400.5
    // bins make lowBin 100 and highBin 400.
    struct Case
    {
        const char* what;
        // The list's backing array lives as long as cases because the structs are
        // brace-initialised in place. Moving them into a vector, or giving Case a constructor,
        // would leave the lists dangling.
        std::initializer_list<Tone> tones;
        std::vector<double> peakBins, weights;
    };
    // 0.19 is just under twice 0.1. A tone of 0.19 in bin 99 leaks 0.095 into bin 100, which is
    // inside the band but below the 0.1 at bin 300, so bin 300 keeps the maximum and weighs 1. Bin
    // 100 is no peak either, as its neighbour outside the band is higher.
    const Case cases[] = {
        {"lowest bin beside a stronger tone below", {{97.0, 0.19}, {100.0, 0.1}}, {100.0}, {1.0}},
        {"highest bin beside a stronger tone above", {{400.0, 0.1}, {403.0, 0.19}}, {400.0}, {1.0}},
        {"one bin below the band", {{99.0, 0.19}, {300.0, 0.1}}, {300.0}, {1.0}},
        {"one bin above the band", {{300.0, 0.1}, {401.0, 0.19}}, {300.0}, {1.0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto d = preparedDetector (44100.0);
        d->lowHz = 100.5 * 11025.0 / 8192.0;
        d->highHz = 400.5 * 11025.0 / 8192.0;
        const auto& peaks = lastFramePeaks (*d, binTones (c.tones));
        ASSERT_EQ (peaks.size(), c.peakBins.size());
        for (size_t i = 0; i < peaks.size(); ++i)
        {
            EXPECT_NEAR (peaks[i].frequency / (11025.0 / 8192.0), c.peakBins[i], 1e-4);
            EXPECT_NEAR (peaks[i].weight, c.weights[i], 1e-4);
        }
    }
}

TEST (KeyDetector, PeakFrequencyIsTheLogParabolaVertexBetweenBins)
{
    // The Hann-windowed spectrum of the same sine, worked out here by a plain
    // DFT of three bins, gives the vertex the detector must report.
    for (const double offset : {0.3, -0.3, 0.1, 0.45})
    {
        SCOPED_TRACE (offset);
        const int k = 300;
        // Offsets stay under half a bin, so k remains the strongest bin and the centre of the
        // parabola.
        const double bin = k + offset;
        // The sine's phase here differs from that in the detector's last frame. At bin 300 this
        // does not matter, as the mirror image at negative frequency is too far away to disturb
        // the magnitudes.
        auto magnitudeAt = [bin] (int b)
        {
            std::complex<double> sum;
            for (int i = 0; i < 8192; ++i)
            {
                const double w = 0.5 - 0.5 * std::cos (6.283185307179586 * i / 8192.0);
                sum += w * std::sin (6.283185307179586 * bin * i / 8192.0) * std::polar (1.0, -6.283185307179586 * b * i / 8192.0);
            }
            return std::abs (sum);
        };
        const double a = std::log (magnitudeAt (k - 1)), b = std::log (magnitudeAt (k)), c = std::log (magnitudeAt (k + 1));
        // For an offset of 0.3 the logarithms, relative to a centred tone, are about -1.248,
        // -0.058 and -0.327, which puts the vertex near 300.316.
        const double expectedBin = k + 0.5 * (a - c) / (a - 2.0 * b + c);
        ASSERT_GT (std::abs (expectedBin - bin), 1e-3); // the vertex is near the sine, not on it

        auto d = preparedDetector (44100.0);
        const auto& peaks = lastFramePeaks (*d, binTones ({{bin, 0.3}}));
        ASSERT_EQ (peaks.size(), 1u);
        EXPECT_NEAR (peaks[0].frequency / (11025.0 / 8192.0), expectedBin, 1e-5);
        EXPECT_DOUBLE_EQ (peaks[0].weight, 1.0);
    }
}

TEST (KeyDetector, PartialWeighsTheRootOfItsShareOfTheStrongest)
{
    // Weight sqrt(m / M); partials under 1.5 % of the strongest are no peaks.
    // The anti-alias low-pass takes a little more off the upper partial.
    auto lowPassGain = [] (const KeyDetector& d, double bin)
    {
        return sectionGainAt (d.getLowPassSection (0), bin * 11025.0 / 8192.0, 44100.0)
               * sectionGainAt (d.getLowPassSection (1), bin * 11025.0 / 8192.0, 44100.0);
    };
    struct Case
    {
        double share;
        bool found;
    };
    // A share of 0.25 weighs about 0.5. The last two shares sit on either side of the 1.5 % limit,
    // and 0.0152 leaves room for the filter's loss of about 0.2 %. Bin 700 is 3.5 times bin 200,
    // so harmonic suppression leaves the weight alone.
    for (const Case c : {Case{0.25, true}, Case{0.5, true}, Case{0.0152, true}, Case{0.0148, false}})
    {
        SCOPED_TRACE (c.share);
        auto d = preparedDetector (44100.0);
        const auto& peaks = lastFramePeaks (*d, binTones ({{200.0, 0.4}, {700.0, 0.4 * c.share}}));
        ASSERT_EQ (peaks.size(), c.found ? 2u : 1u);
        EXPECT_NEAR (peaks[0].weight, 1.0, 1e-12);
        if (c.found)
        {
            EXPECT_NEAR (peaks[1].weight, std::sqrt (c.share * lowPassGain (*d, 700.0) / lowPassGain (*d, 200.0)), 1e-5);
        }
    }
}

TEST (KeyDetector, NonFiniteInputDoesNotDeafenTheDetector)
{
    // One bad sample from upstream must not leave the filters stuck on NaN.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE (bad);
        auto d = preparedDetector (44100.0);
        auto tone = renderChord ({440.0}, 44100.0, 44100 * 3);
        // The low-pass feeds its output back, so one NaN kept in its state would spoil every later
        // sample. The 15 frames of this tone leave a margin for some lost around the bad one.
        tone[1000] = bad;
        push (*d, tone, 0, tone.size());

        const int frames = d->frameCount.load();
        EXPECT_GT (frames, 10);
        EXPECT_NEAR (sum (d->fullBins), (double) frames, 1e-9);
        EXPECT_TRUE (std::isfinite (d->estimateTuningCents()));
    }
}

//==============================================================================
TEST (KeyDetector, HarmonicSuppression)
{
    struct Case
    {
        const char* what;
        std::vector<SpectralPeak> peaks;
        std::vector<double> weights;
    };
    // Ratios 3, 5 and 6 cost a factor of 0.35, while 2 and 4 cost nothing. In the row with two
    // explaining peaks, 600 is 5 * 120 and 3 * 200, so it ends at 0.35 * 0.35 = 0.1225.
    const Case cases[] = {
        {"third harmonic", {{200, 1}, {600, 1}}, {1, 0.35}},
        {"octave kept", {{200, 1}, {400, 1}}, {1, 1}},
        {"double octave kept", {{200, 1}, {800, 1}}, {1, 1}},
        {"fifth harmonic", {{200, 1}, {1000, 1}}, {1, 0.35}},
        {"sixth harmonic", {{200, 1}, {1200, 1}}, {1, 0.35}},
        {"within 1.2 %", {{200, 1}, {600 * 1.011, 1}}, {1, 0.35}},
        {"outside 1.2 %", {{200, 1}, {600 * 1.013, 1}}, {1, 1}},
        {"weak fundamental", {{200, 0.3}, {600, 1}}, {0.3, 1}},
        {"once per explaining peak", {{120, 1}, {200, 1}, {600, 1}}, {1, 1, 0.35 * 0.35}},
        // 300 is reduced first, and then too weak to explain a strong 900.
        {"reduced fundamental", {{100, 1}, {300, 1}, {900, 1.2}}, {1, 0.35, 1.2}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto peaks = c.peaks;
        KeyDetector::suppressHarmonics (peaks);
        // Weights are matched by index, so suppression must work in place and keep the order of
        // the peaks.
        for (size_t i = 0; i < peaks.size(); ++i)
            EXPECT_NEAR (peaks[i].weight, c.weights[i], 1e-12) << i;
    }
}

TEST (KeyDetector, FrameAnalysisSuppressesThirdHarmonicButNotOctave)
{
    // On FFT bin centres, so both tones show equal magnitudes before suppression.
    const double binHz = 11025.0 / 8192.0;
    const double fundamentalHz = 150.0 * binHz;
    struct Case
    {
        double upperHz, expectedRatio;
    };
    for (const Case c : {Case{3.0 * fundamentalHz, 0.35}, Case{2.0 * fundamentalHz, 1.0}})
    {
        SCOPED_TRACE (c.upperHz);
        auto d = preparedDetector (44100.0);
        const auto tones = renderChord ({fundamentalHz, c.upperHz}, 44100.0, 44100 * 2);
        push (*d, tones, 0, tones.size());
        ASSERT_GT (d->frameCount.load(), 0);

        const auto& peaks = d->getPeaks();
        ASSERT_EQ (peaks.size(), 2u);
        EXPECT_NEAR (peaks[0].frequency, fundamentalHz, 0.01);
        EXPECT_NEAR (peaks[1].frequency, c.upperHz, 0.01);
        // The tolerance absorbs the slightly greater low-pass loss of the upper tone.
        EXPECT_NEAR (peaks[1].weight / peaks[0].weight, c.expectedRatio, 0.01);
    }
}

//==============================================================================
TEST (KeyDetector, MemoryDecaysTheHistograms)
{
    // A hop lasts 2048 / 11025 = 0.1858 s, and exp(-0.1858 / 2) = 0.9113. A memory of zero means
    // no decay.
    EXPECT_NEAR (KeyDetector::decayPerFrame (2.0, 11025.0), 0.9113, 1e-4);
    EXPECT_EQ (KeyDetector::decayPerFrame (0.0, 11025.0), 1.0);

    for (const double memory : {0.0, 2.0})
    {
        SCOPED_TRACE (memory);
        auto d = preparedDetector (44100.0);
        d->memorySeconds = memory;
        const auto tone = renderChord ({440.0}, 44100.0, 44100 * 10);
        push (*d, tone, 0, tone.size());

        const int n = d->frameCount.load();
        const double decay = KeyDetector::decayPerFrame (memory, 11025.0);
        // Each frame scales the old sum and adds 1, which is a geometric series. The 52 frames
        // here give about 11.2 with a memory of 2 s. Without decay the formula would divide zero
        // by zero, hence the plain count.
        const double expected = memory > 0.0 ? (1.0 - std::pow (decay, n)) / (1.0 - decay) : (double) n;
        EXPECT_NEAR (sum (d->fullBins), expected, 1e-9);
    }
}

TEST (KeyDetector, ResetRequestClearsAtNextFeedAndWaitsTwoHops)
{
    auto d = preparedDetector (44100.0);
    const auto tone = renderChord ({440.0}, 44100.0, 44100 * 4);
    push (*d, tone, 0, 40000); // a multiple of the decimation, so the next kept sample is the 4th
    ASSERT_GT (d->frameCount.load(), 0);

    d->resetRequested = true;
    // The request is carried out inside the next push, and that push's own sample already counts
    // towards the new first frame.
    push (*d, tone, 40000, 1);
    EXPECT_FALSE (d->resetRequested.load());
    EXPECT_EQ (d->frameCount.load(), 0);
    EXPECT_EQ (sum (d->fullBins), 0.0);
    EXPECT_EQ (sum (d->bassBins), 0.0);

    // With the sample above this makes 16383 since the reset, one short of two hops.
    push (*d, tone, 40001, 16384 - 2);
    EXPECT_EQ (d->frameCount.load(), 0);
    push (*d, tone, 40000 + 16384 - 1, 1);
    EXPECT_EQ (d->frameCount.load(), 1);
}

TEST (KeyDetector, FeedingAllocatesNothing)
{
    auto d = preparedDetector (48000.0);
    const auto chord = renderChord ({noteHz (60), noteHz (64), noteHz (67), noteHz (43)}, 48000.0, 48000 * 5);
    // The fixed seed repeats the same noise on each run. The signals are built before the counter
    // exists, because their vectors allocate.
    const auto noise = []
    {
        std::vector<float> v (48000);
        juce::Random random (7);
        for (auto& s : v)
            s = random.nextFloat() - 0.5f;
        return v;
    }();

    test::AllocationCounter allocations;
    push (*d, chord, 0, chord.size() / 2);
    d->resetRequested = true;
    push (*d, chord, chord.size() / 2, chord.size() / 2);
    push (*d, noise, 0, noise.size()); // many peaks per frame
    EXPECT_EQ (allocations.count(), 0);
    // Shows that frames were analysed after the reset, so the zero count does not come from an
    // idle detector.
    EXPECT_GT (d->frameCount.load(), 0);
}

} // namespace
} // namespace orvane

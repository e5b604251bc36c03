// The key finder's fixed numbers where a result moves with them: the peak
// floor, the silence gate and the harmonic-dominance ratio each with a case on either side,
// every profile weight through the scores of two melodies, and the file
// analysis' 8192-sample blocks as its reader sees them.

#include "FileAnalysis.h"
#include "KeyDetector.h"
#include "KeyEstimation.h"
#include "KeySignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace orvane
{
namespace
{

//==============================================================================
TEST (KeyDetectorEdges, PeakFloorSilenceGateAndHarmonicDominance)
{
    // A weak tone beside a strong one, both on FFT bin centres at 44.1 kHz
    // (no harmonic relation): it is a peak from 1.5 % of the strongest magnitude.
    const double binHz = 11025.0 / 8192.0;
    struct FloorCase
    {
        double share;
        size_t peaks;
    };
    for (const auto& c : {FloorCase{0.0156, 2}, FloorCase{0.0144, 1}})
    {
        SCOPED_TRACE (c.share);
        auto d = std::make_unique<KeyDetector>();
        d->prepare (44100.0);
        std::vector<float> tones (44100 * 2);
        for (size_t n = 0; n < tones.size(); ++n)
        {
            const double t = (double) n / 44100.0;
            tones[n] = (float) (0.4 * std::sin (2.0 * M_PI * 150.0 * binHz * t) + 0.4 * c.share * std::sin (2.0 * M_PI * 401.0 * binHz * t));
        }
        d->pushSamples (tones.data(), (int) tones.size());
        ASSERT_GT (d->frameCount.load(), 2);
        EXPECT_EQ (d->getPeaks().size(), c.peaks);
    }

    // A frame counts from an RMS of 1e-4: a 441 Hz tone just above and just below.
    for (const auto& [rms, counts] : {std::pair{1.05e-4, true}, {0.95e-4, false}})
    {
        SCOPED_TRACE (rms);
        auto d = std::make_unique<KeyDetector>();
        d->prepare (44100.0);
        std::vector<float> tone (44100 * 3);
        for (size_t n = 0; n < tone.size(); ++n)
            tone[n] = (float) (rms * std::sqrt (2.0) * std::sin (2.0 * M_PI * 441.0 * (double) n / 44100.0));
        d->pushSamples (tone.data(), (int) tone.size());
        EXPECT_EQ (d->frameCount.load() > 0, counts);
    }

    // A lower peak explains a harmonic only while it is stronger than 0.3 of it.
    struct DominanceCase
    {
        double fundamentalWeight, harmonicWeightAfter;
    };
    for (const auto& c : {DominanceCase{0.31, 0.35}, DominanceCase{0.3, 1.0}, DominanceCase{0.29, 1.0}, DominanceCase{0.5, 0.35}})
    {
        std::vector<SpectralPeak> peaks{{200.0, c.fundamentalWeight}, {600.0, 1.0}};
        KeyDetector::suppressHarmonics (peaks);
        EXPECT_NEAR (peaks[1].weight, c.harmonicWeightAfter, 1.0e-12) << c.fundamentalWeight;
    }
}

//==============================================================================
// Pitch-class time of two melodies (beats), C first.
// C major: C D E F G A B C B A G F E D C, G G C.
constexpr std::array<double, 12> cMajorMelody{9, 0, 2, 0, 2, 2, 0, 5, 0, 2, 0, 2};
// A harmonic minor: A B C D E F G# A G# F E D C B A, E E A.
constexpr std::array<double, 12> aMinorMelody{2, 0, 2, 0, 5, 2, 0, 0, 2, 9, 0, 2};

// Mean of the three profile correlations for the 12 major keys from C, then the
// 12 minor keys, from the published profile sets. Every weight of every set
// moves at least one of these by 5e-4 when it moves by a tenth.
constexpr std::array<double, 24> cMajorScores{0.904544, -0.378559, -0.064049, -0.01693, -0.324928, 0.604981, -0.605319, 0.526009, -0.007742, -0.254134, 0.115093, -0.498966, 0.670326, -0.356137, 0.121533, -0.587453, 0.31642, 0.37011, -0.43223, 0.312429, -0.480054, 0.470975, -0.220307, -0.185613};
constexpr std::array<double, 24> aMinorScores{0.257243, -0.42344, 0.423394, -0.451665, 0.374752, 0.344179, -0.541491, 0.13518, -0.394132, 0.718647, -0.137367, -0.305301, -0.318891, 0.091375, 0.493518, -0.516034, 0.29825, -0.197746, 0.16485, -0.15349, -0.295496, 0.871361, -0.317921, -0.119777};

TEST (KeyEstimationProfiles, ScoresOfAMajorAndAMinorMelody)
{
    struct Case
    {
        const char* what;
        const std::array<double, 12>& melody;
        const std::array<double, 24>& scores;
        const char* first;
    };
    for (const auto& c : {Case{"C major melody", cMajorMelody, cMajorScores, "C major"}, Case{"A minor melody", aMinorMelody, aMinorScores, "A minor"}})
    {
        SCOPED_TRACE (c.what);
        auto d = std::make_unique<KeyDetector>();
        d->prepare (44100.0);
        for (size_t pc = 0; pc < 12; ++pc)
            d->fullBins[pc * 10] = c.melody[pc];

        const auto ranking = d->rankKeys();
        ASSERT_EQ (ranking.size(), 24u);
        EXPECT_EQ (keyName (ranking[0]), c.first);
        for (const auto& k : ranking)
            EXPECT_NEAR (k.score, c.scores[(size_t) (k.root + (k.minor ? 12 : 0))], 2.0e-6) << keyName (k);
    }
}

//==============================================================================
/** A mono reader of a C major chord that records where each read starts and
    how long it is. */
class RecordingReader : public juce::AudioFormatReader
{
public:
    explicit RecordingReader (juce::int64 length)
        : juce::AudioFormatReader (nullptr, "recording")
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        numChannels = 1;
        lengthInSamples = length;
        chord = test::renderChord ({test::noteHz (60), test::noteHz (64), test::noteHz (67)}, sampleRate, (int) length);
    }

    bool readSamples (int* const* dest, int, int startOffset, juce::int64 start, int numSamples) override
    {
        reads.emplace_back (start, numSamples);
        std::memcpy (reinterpret_cast<float*> (dest[0]) + startOffset, chord.data() + start, sizeof (float) * (size_t) numSamples);
        return true;
    }

    std::vector<std::pair<juce::int64, int>> reads;

private:
    std::vector<float> chord;
};

TEST (FileAnalysisBlocks, ReadsTheFileIn8192SampleBlocks)
{
    RecordingReader reader (3 * 8192 + 100);
    FileAnalysis analysis (juce::File(), 0.5, 50.0, 2100.0);
    analysis.analyseReader (reader);

    const std::vector<std::pair<juce::int64, int>> expected{{0, 8192}, {8192, 8192}, {16384, 8192}, {24576, 100}};
    EXPECT_EQ (reader.reads, expected);
    EXPECT_EQ (analysis.progress.load(), 1.0);
}

} // namespace
} // namespace orvane

/*
 * Checks how filled pitch histograms become a ranked list of 24 keys. Most tests write bins
 * directly into a prepared detector, so the expected scores do not depend on filtering or peak
 * picking. The path runs from the tuning estimate through folding 120 bins into 12 pitch classes
 * and mixing in the bass, to correlation with key profiles and a softmax over the scores.
 * computeKeyResult bundles these steps, and one test runs it while a second thread feeds audio.
 * The last tests cover key names, Camelot codes and the circle of fifths.
 */
#include "KeyEstimation.h"
#include "KeyDetector.h"
#include "KeyResult.h"
#include "KeySignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>

namespace orvane
{
namespace
{

using Bins = std::initializer_list<std::pair<int, double>>;

// Fills the histograms after prepare, because prepare zeroes them. No audio is fed, so frameCount
// stays 0 unless a test sets it. Bin numbers are pitch class * 10 plus tenths of a semitone.
std::unique_ptr<KeyDetector> detectorWith (Bins full, Bins bass = {})
{
    auto d = std::make_unique<KeyDetector>();
    d->prepare (44100.0);
    for (const auto& [bin, value] : full)
        d->fullBins[(size_t) bin] = value;
    for (const auto& [bin, value] : bass)
        d->bassBins[(size_t) bin] = value;
    return d;
}

// Score and probability stay zero, as naming a key depends only on its root and mode.
KeyCandidate key (int root, bool minor) { return {root, minor, 0.0, 0.0}; }

//==============================================================================
TEST (KeyEstimation, TriadsRankTheirKeysFirst)
{
    {
        auto d = detectorWith ({{0, 1.0}, {40, 1.0}, {70, 1.0}}); // C, E, G
        const auto ranking = d->rankKeys();
        ASSERT_EQ (ranking.size(), 24u);
        EXPECT_EQ (keyName (ranking[0]), "C major");
        EXPECT_NEAR (ranking[0].score, 0.825, 0.001);
        // The softmax is steep, so the other 23 keys share only about 0.0002 between them.
        EXPECT_NEAR (ranking[0].probability, 0.9998, 0.0001);
        EXPECT_EQ (keyName (ranking[1]), "E minor");
    }
    {
        auto d = detectorWith ({{90, 1.0}, {0, 1.0}, {40, 1.0}}); // A, C, E
        const auto ranking = d->rankKeys();
        EXPECT_EQ (keyName (ranking[0]), "A minor");
        EXPECT_NEAR (ranking[0].score, 0.844, 0.001);
        EXPECT_EQ (keyName (ranking[1]), "C major");
    }
}

TEST (KeyEstimation, RankingIsSortedAndProbabilitiesSumToOne)
{
    auto d = detectorWith ({{20, 2.0}, {60, 1.0}, {90, 1.5}, {11, 0.3}, {51, 0.2}});
    const auto ranking = d->rankKeys();
    ASSERT_EQ (ranking.size(), 24u);
    double total = 0.0;
    for (size_t i = 0; i < ranking.size(); ++i)
    {
        total += ranking[i].probability;
        if (i > 0)
        {
            EXPECT_GE (ranking[i - 1].score, ranking[i].score);
        }
        EXPECT_GE (ranking[i].score, -1.0);
        EXPECT_LE (ranking[i].score, 1.0);
    }
    EXPECT_NEAR (total, 1.0, 1e-12);
}

// A score gap of 0.03 gives a probability ratio of e, which fixes the temperature at 0.03. Here
// the two candidates come out at about 0.731 and 0.269.
TEST (KeyEstimation, SoftmaxTemperature)
{
    std::vector<KeyCandidate> candidates{{0, false, 0.9, 0.0}, {1, false, 0.87, 0.0}};
    applySoftmax (candidates);
    EXPECT_NEAR (candidates[0].probability / candidates[1].probability, std::exp (1.0), 1e-9);
    EXPECT_NEAR (candidates[0].probability + candidates[1].probability, 1.0, 1e-12);
}

// With no data every score ties at 0, so sorting must keep the order of generation: twelve major
// keys from C upwards, then twelve minor. Equal scores share the probability evenly, 1/24 each.
TEST (KeyEstimation, EmptyHistogramsGiveAFlatResultInGenerationOrder)
{
    auto d = detectorWith ({});
    const auto result = computeKeyResult (*d);

    EXPECT_EQ (result.tuningCents, 0.0);
    EXPECT_EQ (result.secondsAnalysed, 0.0);
    for (auto c : result.chroma)
        EXPECT_EQ (c, 0.0);

    ASSERT_EQ (result.ranking.size(), 24u);
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ (result.ranking[(size_t) i].root, i % 12);
        EXPECT_EQ (result.ranking[(size_t) i].minor, i >= 12);
        EXPECT_EQ (result.ranking[(size_t) i].score, 0.0);
        EXPECT_NEAR (result.ranking[(size_t) i].probability, 1.0 / 24.0, 1e-15);
    }
}

// The last digit of a bin is treated as an angle of 36 degrees per tenth, so that 9 and 1 are
// neighbours. Bins 91 and 99 point to +36 and -36 degrees and average to 0, where a plain mean of
// the digits would give 5, or 50 cents. Bin 88 lies at 288 degrees, the same as -72, hence -20
// cents.
TEST (KeyEstimation, TuningIsTheCircularMeanOfTheTenths)
{
    struct Case
    {
        const char* what;
        Bins bins;
        double cents;
    };
    const Case cases[] = {
        {"A + 50 cents", {{95, 1.0}}, 50.0},
        {"+10 and -10 cents", {{91, 1.0}, {99, 1.0}}, 0.0},
        {"+20 cents on two notes", {{92, 1.0}, {2, 3.0}}, 20.0},
        {"-20 cents", {{88, 1.0}}, -20.0},
        {"in tune", {{0, 1.0}, {70, 2.0}}, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (detectorWith (c.bins)->estimateTuningCents(), c.cents, 1e-9);
    }
}

// The shift is subtracted in semitones, the result goes to the nearest pitch class, and its weight
// is cos^2(pi * distance). Bin 97 becomes 9.7 - 0.3 = 9.4, so A receives cos^2(0.4 pi). Bin 0
// becomes -0.3, which must round back to C without a negative index.
TEST (KeyEstimation, FoldWithThirtyCentShift)
{
    struct Case
    {
        int bin;
        int pitchClass;
        double weight;
    };
    const Case cases[] = {
        {93, 9, 1.0},                                                // A + 30 cents is A
        {97, 9, std::pow (std::cos (0.4 * 3.141592653589793), 2.0)}, // ~0.0955
        {98, 10, 0.0},                                               // half-way: rounds up, counts nothing
        {0, 0, std::pow (std::cos (0.3 * 3.141592653589793), 2.0)},  // C - 30 cents
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bin);
        std::array<std::atomic<double>, 120> bins{};
        bins[(size_t) c.bin] = 1.0;
        std::array<double, 12> out{};
        foldTo12 (bins, 0.3, out);

        EXPECT_NEAR (out[(size_t) c.pitchClass], c.weight, 1e-9);
        double total = 0.0;
        for (auto v : out)
            total += v;
        EXPECT_NEAR (total, c.weight, 1e-9); // nothing lands anywhere else
    }
    EXPECT_NEAR (std::pow (std::cos (0.4 * 3.141592653589793), 2.0), 0.0955, 1e-4);
}

TEST (KeyEstimation, ChromaMixesTheBassHistogramByWeight)
{
    // C, E and G over the whole band; C alone in the bass.
    auto withoutBass = detectorWith ({{0, 1.0}, {40, 1.0}, {70, 1.0}});
    auto chroma = withoutBass->computeChroma();
    EXPECT_NEAR (chroma[0], 1.0 / 3.0, 1e-12);
    EXPECT_NEAR (chroma[4], 1.0 / 3.0, 1e-12);

    // Each histogram is scaled to sum to 1 before mixing, so the lone 0.25 in the bass counts as a
    // full 1. At weight 1 the two are averaged: C gets (1/3 + 1) / 2 = 2/3, and G, absent from the
    // bass, drops to 1/6.
    auto withBass = detectorWith ({{0, 1.0}, {40, 1.0}, {70, 1.0}}, {{0, 0.25}});
    withBass->bassWeight = 1.0;
    chroma = withBass->computeChroma();
    EXPECT_NEAR (chroma[0], (1.0 / 3.0 + 1.0) / 2.0, 1e-12);
    EXPECT_NEAR (chroma[7], (1.0 / 3.0) / 2.0, 1e-12);

    withBass->bassWeight = 0.0;
    EXPECT_NEAR (withBass->computeChroma()[0], 1.0 / 3.0, 1e-12);
}

TEST (KeyEstimation, CorrelationIsZeroWithoutVariance)
{
    std::array<double, 12> flat;
    flat.fill (1.0 / 12.0);
    // A flat chroma has zero variance, so the plain correlation formula would divide 0 by 0; the
    // result is defined as 0 instead.
    EXPECT_EQ (correlateKey (flat, keyProfileSets()[0].major, 0), 0.0);

    // A chroma equal to a profile correlates fully at its own root only.
    std::array<double, 12> rotated{};
    const auto& profile = keyProfileSets()[1].minor;
    // Moves the profile's root entry to index 5, so only a correlation taken at root 5 lines up
    // again.
    for (int i = 0; i < 12; ++i)
        rotated[(size_t) ((i + 5) % 12)] = profile[(size_t) i];
    EXPECT_NEAR (correlateKey (rotated, profile, 5), 1.0, 1e-12);
    EXPECT_LT (correlateKey (rotated, profile, 0), 0.9);
}

TEST (KeyEstimation, SecondsAnalysedFromFrameCount)
{
    auto d = detectorWith ({{0, 1.0}});
    // The time comes from the frame count, the hop of 2048 and the analysis rate of 11025, so
    // passages without counted frames add nothing.
    d->frameCount = 1000;
    EXPECT_NEAR (computeKeyResult (*d).secondsAnalysed, 1000.0 * 2048.0 / 11025.0, 1e-9);
    EXPECT_NEAR (computeKeyResult (*d).secondsAnalysed, 185.76, 0.01);
}

TEST (KeyEstimation, ReadsWhileAnotherThreadFeeds)
{
    // The live case: the audio thread feeds while the message thread ranks.
    auto d = std::make_unique<KeyDetector>();
    d->prepare (48000.0);
    const auto chord = test::renderChord ({test::noteHz (62), test::noteHz (65), test::noteHz (69)}, 48000.0, 48000 * 6);

    std::atomic<bool> finished{false};
    std::thread feeder ([&]
                        {
        // 480 samples are 10 ms at 48000 Hz. The settings are rewritten before every block so that
        // their access is also exercised against the reader.
        for (size_t offset = 0; offset + 480 <= chord.size(); offset += 480)
        {
            d->bassWeight = 0.5;
            d->memorySeconds = 5.0;
            d->pushSamples (chord.data() + offset, 480);
        }
        finished = true; });

    int reads = 0;
    // Testing reads as well guarantees one pass even if the feeder finishes before the loop
    // starts.
    while (!finished.load() || reads == 0)
    {
        // A read may mix bins from before and after a frame, so only properties that hold for any
        // such mixture are checked here.
        const auto result = computeKeyResult (*d);
        ASSERT_EQ (result.ranking.size(), 24u);
        double total = 0.0;
        for (const auto& k : result.ranking)
            total += k.probability;
        EXPECT_NEAR (total, 1.0, 1e-9);
        ++reads;
    }
    // The lambda captures locals by reference, so the thread must end before they are destroyed.
    // Joining also makes all its writes visible to the final ranking.
    feeder.join();

    EXPECT_EQ (keyName (computeKeyResult (*d).ranking[0]), "D minor");
}

TEST (KeyResult, ClearEmptiesEverything)
{
    // Both bins sit 2 tenths above their notes, giving a tuning of 20 cents, so clear has a
    // non-zero value to reset.
    auto result = computeKeyResult (*detectorWith ({{92, 1.0}, {32, 1.0}}));
    ASSERT_FALSE (result.ranking.empty());
    result.clear();
    EXPECT_TRUE (result.ranking.empty());
    EXPECT_EQ (result.tuningCents, 0.0);
    EXPECT_EQ (result.secondsAnalysed, 0.0);
    for (auto c : result.chroma)
        EXPECT_EQ (c, 0.0);
}

//==============================================================================
TEST (KeyNames, AllTwentyFourKeys)
{
    struct Case
    {
        int root;
        bool minor;
        const char* name;
        const char* code;
    };
    // Spelling depends on the mode: pitch class 1 is Db in major but C# in minor, and 8 is Ab or
    // G#. Camelot numbers rise by one per fifth and wrap from 12 to 1, as from E major 12B to B
    // major 1B. A relative minor shares its major's number, so C major is 8B and A minor 8A.
    const Case cases[] = {
        {0, false, "C major", "8B"},
        {1, false, "Db major", "3B"},
        {2, false, "D major", "10B"},
        {3, false, "Eb major", "5B"},
        {4, false, "E major", "12B"},
        {5, false, "F major", "7B"},
        {6, false, "F# major", "2B"},
        {7, false, "G major", "9B"},
        {8, false, "Ab major", "4B"},
        {9, false, "A major", "11B"},
        {10, false, "Bb major", "6B"},
        {11, false, "B major", "1B"},
        {0, true, "C minor", "5A"},
        {1, true, "C# minor", "12A"},
        {2, true, "D minor", "7A"},
        {3, true, "Eb minor", "2A"},
        {4, true, "E minor", "9A"},
        {5, true, "F minor", "4A"},
        {6, true, "F# minor", "11A"},
        {7, true, "G minor", "6A"},
        {8, true, "G# minor", "1A"},
        {9, true, "A minor", "8A"},
        {10, true, "Bb minor", "3A"},
        {11, true, "B minor", "10A"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (keyName (key (c.root, c.minor)), c.name);
        EXPECT_EQ (camelotCode (key (c.root, c.minor)), c.code) << c.name;
    }
}

TEST (KeyNames, CircleOfFifthsLabels)
{
    const char* labels[] = {"C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F"};
    // Position i holds pitch class 7 * i mod 12; position 8, for example, gives 56 mod 12 = 8,
    // which is Ab.
    const int pitchClasses[] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (fifthsLabel (i), labels[i]);
        EXPECT_EQ (fifthsPitchClass (i), pitchClasses[i]);
    }
}

} // namespace
} // namespace orvane

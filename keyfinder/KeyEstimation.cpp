/*
 * Scores the 24 major and minor keys against a chroma, using plain functions that keep no state
 * between calls. foldTo12 reduces a fine pitch histogram to 12 pitch classes and normalise12
 * scales them. rankChroma expects that finished chroma: it correlates it with each profile at each
 * root, averages over the profile sets, and has applySoftmax turn the scores into probabilities
 * before it sorts.
 */
#include "KeyEstimation.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

const std::array<KeyProfileSet, 3>& keyProfileSets() noexcept
{
    static const std::array<KeyProfileSet, 3> sets{{
        {{6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88},
         {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17}},
        {{0.748, 0.060, 0.488, 0.082, 0.670, 0.460, 0.096, 0.715, 0.104, 0.366, 0.057, 0.400},
         {0.712, 0.084, 0.474, 0.618, 0.049, 0.460, 0.105, 0.747, 0.404, 0.067, 0.133, 0.330}},
        {{0.238, 0.006, 0.111, 0.006, 0.137, 0.094, 0.016, 0.214, 0.009, 0.080, 0.008, 0.081},
         {0.220, 0.006, 0.104, 0.123, 0.019, 0.103, 0.012, 0.214, 0.062, 0.022, 0.061, 0.052}},
    }};
    return sets;
}

// Adds to what out already holds, so the caller must pass zeros for a fresh fold.
void foldTo12 (const std::array<std::atomic<double>, 120>& bins, double shiftSemitones, std::array<double, 12>& out) noexcept
{
    constexpr double pi = 3.141592653589793;
    for (int i = 0; i < 120; ++i)
    {
        // With shift 0, bin 118 gives a = 11.8, which rounds to 12 and wraps to class 0 with
        // weight cos^2(0.2 pi) = 0.65. A shift can make c negative, hence the second modulo below.
        const double a = (double) i / 10.0 - shiftSemitones;
        const double c = std::round (a);
        const double w = std::cos (std::abs (a - c) * pi);
        const int pitchClass = (((int) c % 12) + 12) % 12;
        out[(size_t) pitchClass] += bins[(size_t) i].load() * w * w;
    }
}

void normalise12 (std::array<double, 12>& values) noexcept
{
    double sum = 0.0;
    for (auto v : values)
        sum += v;
    if (sum > 0.0)
        for (auto& v : values)
            v /= sum;
}

double correlateKey (const std::array<double, 12>& chroma, const std::array<double, 12>& profile, int root) noexcept
{
    double mc = 0.0, mp = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        mc += chroma[(size_t) i];
        mp += profile[(size_t) i];
    }
    mc /= 12.0;
    mp /= 12.0;

    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        // Entry 0 of a profile is the tonic, so it must meet chroma[root]; for root 9, i = 3 wraps
        // to chroma[0].
        const double x = chroma[(size_t) (((root + i) % 12 + 12) % 12)] - mc;
        const double y = profile[(size_t) i] - mp;
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
    }

    if (sxx > 0.0 && syy > 0.0)
        return sxy / std::sqrt (sxx * syy);
    return 0.0;
}

void applySoftmax (std::vector<KeyCandidate>& candidates) noexcept
{
    if (candidates.empty())
        return;

    // Lies below the lowest possible correlation of -1, so a real score replaces it. Subtracting
    // the top score makes the largest exponent 0, which keeps the sum at 1 or more and the
    // division below defined.
    double top = -2.0;
    for (const auto& c : candidates)
        top = std::max (top, c.score);

    double sum = 0.0;
    for (auto& c : candidates)
    {
        c.probability = std::exp ((c.score - top) / 0.03);
        sum += c.probability;
    }
    for (auto& c : candidates)
        c.probability /= sum;
}

std::vector<KeyCandidate> rankChroma (const std::array<double, 12>& chroma)
{
    const auto& sets = keyProfileSets();
    std::vector<KeyCandidate> candidates;
    candidates.reserve (24);

    for (int mode = 0; mode < 2; ++mode)
    {
        for (int root = 0; root < 12; ++root)
        {
            double score = 0.0;
            for (const auto& set : sets)
                score += correlateKey (chroma, mode == 0 ? set.major : set.minor, root);

            KeyCandidate candidate;
            candidate.root = root;
            candidate.minor = mode == 1;
            // The divisor is the number of profile sets and must change with it.
            candidate.score = score / 3.0;
            candidates.push_back (candidate);
        }
    }

    applySoftmax (candidates);
    std::stable_sort (candidates.begin(), candidates.end(), [] (const KeyCandidate& a, const KeyCandidate& b)
                      { return a.score > b.score; });
    return candidates;
}

} // namespace orvane

#pragma once

#include "KeyCandidate.h"

#include <array>
#include <atomic>
#include <vector>

namespace orvane
{

/** A major and a minor key profile, tonic first, ascending semitones. */
struct KeyProfileSet
{
    std::array<double, 12> major;
    std::array<double, 12> minor;
};

/** The three published profile sets the ranking averages over:
    Krumhansl-Kessler, Temperley (Kostka-Payne) and Albrecht-Shanahan. */
const std::array<KeyProfileSet, 3>& keyProfileSets() noexcept;

/** Adds 120 pitch bins into 12 pitch classes, shifted by a tuning in semitones;
    a bin counts with cos^2 of its distance from the nearest tuned semitone. */
void foldTo12 (const std::array<std::atomic<double>, 120>& bins, double shiftSemitones, std::array<double, 12>& out) noexcept;

/** Scales the values to sum 1 when their sum is positive. */
void normalise12 (std::array<double, 12>& values) noexcept;

/** Pearson correlation of the chroma rotated to a root with a profile; 0 when
    either has no variance. */
double correlateKey (const std::array<double, 12>& chroma, const std::array<double, 12>& profile, int root) noexcept;

/** The 24 keys (majors on roots 0..11, then minors) scored against a chroma,
    with softmax probabilities, sorted best first (stable). */
std::vector<KeyCandidate> rankChroma (const std::array<double, 12>& chroma);

/** Sets the probabilities to a softmax of the scores with temperature 0.03. */
void applySoftmax (std::vector<KeyCandidate>& candidates) noexcept;

} // namespace orvane

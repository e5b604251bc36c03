#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace orvane
{

/** One of the 24 major and minor keys with its rank figures. */
struct KeyCandidate
{
    int32_t root = 0; // tonic pitch class, 0 = C .. 11 = B
    bool minor = false;
    double score = 0.0;       // mean of the three profile correlations, -1..1
    double probability = 0.0; // softmax over all 24 keys
};

/** "Db major", "G# minor": flats for major roots, sharps where minor keys use them. */
juce::String keyName (const KeyCandidate& key);

/** The key's Camelot wheel code, "1A" .. "12B". */
juce::String camelotCode (const KeyCandidate& key);

/** Pitch class at a position 0..11 of the circle of fifths, starting at C. */
int fifthsPitchClass (int position) noexcept;

/** Label of a position 0..11 of the circle of fifths: "C", "G", ... "F". */
juce::String fifthsLabel (int position);

} // namespace orvane

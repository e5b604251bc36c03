/*
 * Turns keys and circle-of-fifths positions into display names and codes, wrapping any root or
 * position into 0..11 first.
 */
#include "KeyCandidate.h"

namespace orvane
{

namespace
{
const char* const majorNames[12] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
const char* const minorNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};

// The remainder of a negative int is negative in C++, hence the second step: -1 becomes 11.
int wrap12 (int value) noexcept { return ((value % 12) + 12) % 12; }
} // namespace

juce::String keyName (const KeyCandidate& key)
{
    const int root = wrap12 (key.root);
    return juce::String (key.minor ? minorNames[root] : majorNames[root])
           + (key.minor ? " minor" : " major");
}

juce::String camelotCode (const KeyCandidate& key)
{
    // A minor key shares its number with its relative major, three semitones up. A minor (root 9)
    // gives n = 0, the same as C major, so the codes are 8A and 8B.
    const int n = key.minor ? wrap12 (key.root + 3) : wrap12 (key.root);
    const int number = wrap12 (n * 7 + 7) + 1;
    return juce::String (number) + (key.minor ? "A" : "B");
}

int fifthsPitchClass (int position) noexcept
{
    return wrap12 (wrap12 (position) * 7);
}

juce::String fifthsLabel (int position)
{
    return majorNames[fifthsPitchClass (position)];
}

} // namespace orvane

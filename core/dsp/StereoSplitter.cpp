/*
 * Gathers the filter sections of a network's channels 0 and 1 into two-lane pairs and later hands
 * the filter memories back. The constructor reads coefficients and states from the network; store
 * writes the states alone, so the network keeps its own coefficients. Between the two, the running
 * states live in the pairs and the network's copies stay as they were at construction.
 */
#include "dsp/StereoSplitter.h"

namespace orvane
{

namespace
{
// Left goes to lane 0 and right to lane 1, the order in which save reads them back.
template <typename Section>
void load (Section& pair, const BiquadSection& left, const BiquadSection& right) noexcept
{
    pair.b0 = StereoSplitter::Pair{left.b0, right.b0};
    pair.b1 = StereoSplitter::Pair{left.b1, right.b1};
    pair.b2 = StereoSplitter::Pair{left.b2, right.b2};
    pair.a1 = StereoSplitter::Pair{left.a1, right.a1};
    pair.a2 = StereoSplitter::Pair{left.a2, right.a2};
    pair.z1 = StereoSplitter::Pair{left.z1, right.z1};
    pair.z2 = StereoSplitter::Pair{left.z2, right.z2};
}

template <typename Section>
void save (const Section& pair, BiquadSection& left, BiquadSection& right) noexcept
{
    // z1 and z2 carry the filter's past into the next sample; without them the next load would
    // resume from old memory.
    left.z1 = pair.z1[0];
    left.z2 = pair.z2[0];
    right.z1 = pair.z1[1];
    right.z2 = pair.z2[1];
}

// Pairs like-named sections, so action sees the same filter stage of both channels. The crossovers
// are const here, which suits loading but not writing states back.
template <typename Crossover, typename Action>
void eachSection (Crossover& pair, const Lr4Crossover& left, const Lr4Crossover& right, Action action)
{
    action (pair.lowPass1, left.lowPass1, right.lowPass1);
    action (pair.lowPass2, left.lowPass2, right.lowPass2);
    action (pair.highPass1, left.highPass1, right.highPass1);
    action (pair.highPass2, left.highPass2, right.highPass2);
}
} // namespace

StereoSplitter::StereoSplitter (const CrossoverNetwork& n) noexcept
{
    const auto loadSection = [] (auto& pair, const BiquadSection& l, const BiquadSection& r)
    { load (pair, l, r); };
    eachSection (mid, n.midSplit[0], n.midSplit[1], loadSection);
    eachSection (low, n.lowSplit[0], n.lowSplit[1], loadSection);
    eachSection (high, n.highSplit[0], n.highSplit[1], loadSection);
    load (lowAllPass, n.lowBranchAllPass[0], n.lowBranchAllPass[1]);
    load (highAllPass, n.highBranchAllPass[0], n.highBranchAllPass[1]);
}

void StereoSplitter::store (CrossoverNetwork& n) const noexcept
{
    const auto saveSection = [] (const auto& pair, BiquadSection& l, BiquadSection& r)
    { save (pair, l, r); };
    // Three crossovers of four sections and two all-passes make 14 saves, matching the
    // constructor's 14 loads; a section left out would lose the block's changes to its state.
    saveSection (mid.lowPass1, n.midSplit[0].lowPass1, n.midSplit[1].lowPass1);
    saveSection (mid.lowPass2, n.midSplit[0].lowPass2, n.midSplit[1].lowPass2);
    saveSection (mid.highPass1, n.midSplit[0].highPass1, n.midSplit[1].highPass1);
    saveSection (mid.highPass2, n.midSplit[0].highPass2, n.midSplit[1].highPass2);
    saveSection (low.lowPass1, n.lowSplit[0].lowPass1, n.lowSplit[1].lowPass1);
    saveSection (low.lowPass2, n.lowSplit[0].lowPass2, n.lowSplit[1].lowPass2);
    saveSection (low.highPass1, n.lowSplit[0].highPass1, n.lowSplit[1].highPass1);
    saveSection (low.highPass2, n.lowSplit[0].highPass2, n.lowSplit[1].highPass2);
    saveSection (high.lowPass1, n.highSplit[0].lowPass1, n.highSplit[1].lowPass1);
    saveSection (high.lowPass2, n.highSplit[0].lowPass2, n.highSplit[1].lowPass2);
    saveSection (high.highPass1, n.highSplit[0].highPass1, n.highSplit[1].highPass1);
    saveSection (high.highPass2, n.highSplit[0].highPass2, n.highSplit[1].highPass2);
    saveSection (lowAllPass, n.lowBranchAllPass[0], n.lowBranchAllPass[1]);
    saveSection (highAllPass, n.highBranchAllPass[0], n.highBranchAllPass[1]);
}

} // namespace orvane

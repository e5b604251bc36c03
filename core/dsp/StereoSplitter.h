#pragma once

#include "dsp/CrossoverNetwork.h"
#include "dsp/StereoSection.h"

namespace orvane
{

/** Both channels of a CrossoverNetwork as the two lanes of StereoSections,
    for a block: construction takes the sections (coefficients and states) of
    channels 0 and 1, split runs one sample of each, store gives the states
    back. The same bits as the network's own split on each channel. With one
    channel both lanes run channel 0 and only lane 0 goes back.
*/
class StereoSplitter
{
public:
    using Pair = StereoPair;

    explicit StereoSplitter (const CrossoverNetwork& network, bool stereo = true) noexcept;

    /** Writes the states back into the network. */
    void store (CrossoverNetwork& network) const noexcept;

    /** One sample of each channel into bands 1 to 4 (low to high) of each. */
    void split (Pair x, Pair (&bands)[4]) noexcept
    {
        Pair lowHalf, highHalf;
        mid.split (x, lowHalf, highHalf);
        low.split (lowAllPass.process (lowHalf), bands[0], bands[1]);
        high.split (highAllPass.process (highHalf), bands[2], bands[3]);
    }

private:
    /** The two sections of each side share their design. */
    struct Crossover
    {
        StereoSection::Coefficients lowPass, highPass;
        StereoSection::State lowPass1, lowPass2, highPass1, highPass2;

        void split (Pair x, Pair& lowBand, Pair& highBand) noexcept
        {
            lowBand = StereoSection::run (lowPass, lowPass2, StereoSection::run (lowPass, lowPass1, x));
            highBand = StereoSection::run (highPass, highPass2, StereoSection::run (highPass, highPass1, x));
        }
    };

    Crossover mid, low, high;
    StereoSection lowAllPass, highAllPass;
    bool monoOnly;
};

// Inline so that a block's sections can live in registers.
namespace splitter
{
/** Calls action on each section of a Crossover with the two channels' own. */
template <typename Crossover, typename Left, typename Right, typename Action>
inline void eachSection (Crossover& pair, Left& left, Right& right, Action action)
{
    action (pair.lowPass1, left.lowPass1, right.lowPass1);
    action (pair.lowPass2, left.lowPass2, right.lowPass2);
    action (pair.highPass1, left.highPass1, right.highPass1);
    action (pair.highPass2, left.highPass2, right.highPass2);
}
} // namespace splitter

inline StereoSplitter::StereoSplitter (const CrossoverNetwork& n, bool stereo) noexcept
    : monoOnly (!stereo)
{
    const std::size_t r = stereo ? 1 : 0;
    const auto load = [] (StereoSection::State& pair, const BiquadSection& l, const BiquadSection& rr)
    { pair = StereoSection::State::of (l, rr); };
    const auto loadCrossover = [&load] (Crossover& pair, const Lr4Crossover& l, const Lr4Crossover& rr)
    {
        pair.lowPass = StereoSection::Coefficients::of (l.lowPass1, rr.lowPass1);
        pair.highPass = StereoSection::Coefficients::of (l.highPass1, rr.highPass1);
        splitter::eachSection (pair, l, rr, load);
    };
    loadCrossover (mid, n.midSplit[0], n.midSplit[r]);
    loadCrossover (low, n.lowSplit[0], n.lowSplit[r]);
    loadCrossover (high, n.highSplit[0], n.highSplit[r]);
    lowAllPass = StereoSection::of (n.lowBranchAllPass[0], n.lowBranchAllPass[r]);
    highAllPass = StereoSection::of (n.highBranchAllPass[0], n.highBranchAllPass[r]);
}

inline void StereoSplitter::store (CrossoverNetwork& n) const noexcept
{
    const bool mono = monoOnly;
    const auto save = [mono] (const StereoSection::State& pair, BiquadSection& l, BiquadSection& r)
    { pair.store (l, r, mono); };
    splitter::eachSection (mid, n.midSplit[0], n.midSplit[1], save);
    splitter::eachSection (low, n.lowSplit[0], n.lowSplit[1], save);
    splitter::eachSection (high, n.highSplit[0], n.highSplit[1], save);
    lowAllPass.storeStates (n.lowBranchAllPass[0], n.lowBranchAllPass[1], mono);
    highAllPass.storeStates (n.highBranchAllPass[0], n.highBranchAllPass[1], mono);
}

} // namespace orvane

#pragma once

#include "dsp/CrossoverNetwork.h"

namespace orvane
{

/** Both channels of a CrossoverNetwork in the two lanes of one register, for
    a block: load takes the sections (coefficients and states) of channels 0
    and 1, split runs one sample of each, store gives the states back. The
    same bits as the network's own split on each channel.
*/
class StereoSplitter
{
public:
    typedef double Pair __attribute__ ((vector_size (16)));

    explicit StereoSplitter (const CrossoverNetwork& network) noexcept;

    /** Writes the states back into the network. */
    void store (CrossoverNetwork& network) const noexcept;

    /** One sample of each channel into bands 1 to 4 (low to high) of each. */
    void split (Pair x, Pair (&bands)[4]) noexcept
    {
        Pair lowHalf, highHalf;
        crossover (mid, x, lowHalf, highHalf);
        lowHalf = lowAllPass.process (lowHalf);
        crossover (low, lowHalf, bands[0], bands[1]);
        highHalf = highAllPass.process (highHalf);
        crossover (high, highHalf, bands[2], bands[3]);
    }

private:
    struct Section
    {
        Pair b0, b1, b2, a1, a2, z1, z2;

        Pair process (Pair x) noexcept
        {
            const Pair y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    struct Crossover
    {
        Section lowPass1, lowPass2, highPass1, highPass2;
    };

    static void crossover (Crossover& c, Pair x, Pair& low, Pair& high) noexcept
    {
        low = c.lowPass2.process (c.lowPass1.process (x));
        high = c.highPass2.process (c.highPass1.process (x));
    }

    Crossover mid, low, high;
    Section lowAllPass, highAllPass;
};

} // namespace orvane

/*
 * Measures an EqModule through its impulse response, and compares samples or filter state directly
 * where a band should be skipped. Settings go into public fields first, then prepare and process
 * run, and the DFT in responseDb turns the output into gain at a frequency. Bands 0 and 5 are
 * tested as shelves and bands 1 to 4 as peaking filters, with the low cut in front as a separate
 * switch. Gains left at zero keep the other bands out of a measurement.
 */
#include "modules/EqModule.h"
#include "ModuleSignals.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

using test::StereoBlock;

constexpr double rate = 48000.0;

// The module's response measured from an impulse on channel 0.
std::vector<double> impulseResponse (EqModule& m, int length = 32768)
{
    // Uses the module's own default rate. The callers evaluate the result at 48000 Hz, so the two
    // must agree or the measured frequencies would shift.
    m.prepare (m.sampleRate);
    StereoBlock b ((size_t) length);
    b.left[0] = 1.0;
    m.process (b.data(), 1, length);
    return b.left;
}

TEST (EqModule, FlatSettingsOnlyApplyTheOutputGain)
{
    // These values lie at or below the 10.5 Hz switch point, including the point itself, so the
    // low cut stays off.
    for (double lowCut : {10.0, 10.5, 0.0})
    {
        EqModule m;
        m.lowCutHz = lowCut;
        m.outputDb = -6.0;
        m.prepare (rate);
        const auto input = test::noise (2000, 0.8);
        auto b = input;
        m.process (b.data(), 2, b.size());

        // The samples are compared exactly, so this gain must round to the same double as the
        // module's.
        const double g = std::pow (10.0, -6.0 * 0.05);
        for (size_t n = 0; n < input.left.size(); ++n)
        {
            ASSERT_EQ (b.left[n], input.left[n] * g);
            ASSERT_EQ (b.right[n], input.right[n] * g);
        }
        // State still at zero shows that the sections were skipped, not run with flat
        // coefficients.
        for (const auto& channel : m.sections)
            for (const auto& s : channel)
                EXPECT_EQ (s.z1, 0.0) << lowCut;
    }
}

TEST (EqModule, LowCutSwitchesOnAbove10Point5Hz)
{
    EqModule off;
    off.lowCutHz = 10.5;
    const auto flat = impulseResponse (off);
    EXPECT_NEAR (test::responseDb (flat, 10.0, rate), 0.0, 1.0e-9);

    // Two Butterworth sections: -6 dB at the corner, 24 dB per octave below.
    EqModule on;
    on.lowCutHz = 10.6;
    // A corner this low rings for a long time, so the response is taken over 262144 samples, about
    // 5.5 s, instead of the default 0.7 s.
    const auto cut = impulseResponse (on, 1 << 18);
    EXPECT_NEAR (test::responseDb (cut, 10.6, rate), -6.02, 0.05);

    EqModule seventy;
    seventy.lowCutHz = 70.0;
    const auto h = impulseResponse (seventy);
    // Each of the two sections is 3.01 dB down at the corner, and 35 Hz below gives r = 0.5, r^4 =
    // 0.0625 and about -24.6 dB.
    EXPECT_NEAR (test::responseDb (h, 70.0, rate), -6.02, 0.02);
    // Two Butterworth sections: |H (r)| = r^4 / (1 + r^4) at r = f / fc.
    EXPECT_NEAR (test::responseDb (h, 35.0, rate), test::gainDb (0.0625 / 1.0625), 0.02);
    EXPECT_NEAR (test::responseDb (h, 2000.0, rate), 0.0, 0.01);
}

TEST (EqModule, ShelvesReachTheirGainAtTheirEnds)
{
    EqModule low;
    low.bandGainDb = {6.0, 0, 0, 0, 0, 0};
    low.bandHz[0] = 200.0;
    const auto lowShelf = impulseResponse (low);
    EXPECT_NEAR (test::responseDb (lowShelf, 5.0, rate), 6.0, 0.05);
    // At its corner a shelf has half its gain in dB, so 6 dB reads 3. The high shelf below follows
    // the same rule.
    EXPECT_NEAR (test::responseDb (lowShelf, 200.0, rate), 3.0, 0.05);
    EXPECT_NEAR (test::responseDb (lowShelf, 20000.0, rate), 0.0, 0.05);

    EqModule high;
    high.bandGainDb = {0, 0, 0, 0, 0, 6.0};
    high.bandHz[5] = 2000.0;
    const auto highShelf = impulseResponse (high);
    EXPECT_NEAR (test::responseDb (highShelf, 20.0, rate), 0.0, 0.05);
    EXPECT_NEAR (test::responseDb (highShelf, 2000.0, rate), 3.0, 0.05);
    // 23520 Hz is just under half the rate, as near to the shelf's upper end as can be measured.
    EXPECT_NEAR (test::responseDb (highShelf, 0.49 * rate, rate), 6.0, 0.1);
}

TEST (EqModule, PeakingBandsHitTheirGainAtTheirCentre)
{
    struct Case
    {
        size_t band;
        double hz, gainDb, q;
    };
    for (const auto& c : {Case{1, 396.0, -4.0, 1.0}, Case{2, 639.0, 3.0, 2.0}, Case{3, 1500.0, 9.0, 0.5}, Case{4, 3960.0, 5.0, 1.0}})
    {
        EqModule m;
        m.bandGainDb[c.band] = c.gainDb;
        m.bandHz[c.band] = c.hz;
        m.bandQ[c.band] = c.q;
        const auto h = impulseResponse (m);
        EXPECT_NEAR (test::responseDb (h, c.hz, rate), c.gainDb, 0.01) << c.band;
        // A thirtieth of the centre is almost five octaves down, where even the broad 9 dB band
        // with a Q of 0.5 must have faded out.
        EXPECT_NEAR (test::responseDb (h, c.hz / 30.0, rate), 0.0, 0.1) << c.band;
    }
}

TEST (EqModule, ABandAboveTheLimitIsDesignedAt049TimesTheRate)
{
    EqModule m;
    m.bandGainDb = {0.0, 0.0, 0.0, 0.0, 6.0, 0.0};
    // 30 kHz lies above half the rate, so the design is held at 0.49 * 48000 = 23520 Hz and the
    // full gain appears there.
    m.bandHz[4] = 30000.0;
    const auto h = impulseResponse (m);
    EXPECT_NEAR (test::responseDb (h, 0.49 * rate, rate), 6.0, 0.01);
    EXPECT_TRUE (std::isfinite (test::responseDb (h, 1000.0, rate)));
}

TEST (EqModule, ASkippedBandKeepsItsStateUntilItReturns)
{
    EqModule m;
    m.bandGainDb = {0.0, 6.0, 0.0, 0.0, 0.0, 0.0};
    m.prepare (rate);
    auto b = test::noise (500, 0.5);
    m.process (b.data(), 2, b.size());
    // This has to be a copy, since a reference would follow the section and the comparison below
    // would always hold.
    const auto held = m.sections[0][1];

    m.bandGainDb[1] = 0.0;
    // Another seed gives different noise, so a band that still ran would not end in the same
    // state.
    auto more = test::noise (500, 0.5, 8);
    m.process (more.data(), 2, more.size());
    EXPECT_EQ (m.sections[0][1].z1, held.z1);
    EXPECT_EQ (m.sections[0][1].z2, held.z2);
}

} // namespace
} // namespace orvane

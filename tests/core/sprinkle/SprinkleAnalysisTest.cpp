/*
 * Synthesises tones of known frequency and level, passes them to analyseCapture as left and right
 * channel, and compares the report with values worked out by hand. The SprinkleQueries tests skip
 * the audio and give hand-filled band energies or plain lists to the functions that read them.
 * Both kinds rest on one axis of 48 bands, equally wide in logarithm from 20 Hz to 20 kHz. The
 * tests share no state and can run in any order.
 */
#include "SprinkleAnalysis.h"
#include "dsp/BiquadSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace orvane;

namespace
{
constexpr double rate = 48000.0;

std::vector<float> sine (double hz, double amplitude, int n, double sampleRate = rate)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * hz * i / sampleRate));
    return v;
}

// Band i spans 20 * 1000^(i/48) to 20 * 1000^((i+1)/48) Hz, and this is its geometric middle. Band
// 27 runs from about 974 to 1125 Hz with its centre near 1047 Hz.
double bandCentre (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 48.0); }

void expectDefaults (const SprinkleReport& r)
{
    EXPECT_FALSE (r.heard);
    for (double e : r.bandEnergy)
        EXPECT_EQ (e, 0.0);
    EXPECT_EQ (r.secondsHeard, 0.0);
    for (double v : {r.levelDb, r.quietDb, r.medianDb, r.loudDb, r.noiseDb, r.sibilanceDb})
        EXPECT_EQ (v, -100.0);
    EXPECT_EQ (r.crestDb, 12.0);
    EXPECT_EQ (r.correlation, 1.0);
    EXPECT_EQ (r.sideDb, -60.0);
    EXPECT_EQ (r.sibilanceHz, 6390.0);
}
} // namespace

// Covers silence, one sample less than the 4096 of a frame, a rate of zero, a tone under the -70
// dB threshold, and a left channel too short for the count passed. In the last case the right
// channel is long enough, so the shorter one has to decide.
TEST (SprinkleAnalysis, NothingAnalysedGivesTheDefaultReport)
{
    const int sixSeconds = 288000;
    const std::vector<float> silence ((size_t) sixSeconds, 0.0f);
    const auto tone = sine (1000.0, 0.5, sixSeconds);
    const auto quiet = sine (1000.0, 1e-4, sixSeconds); // about -83 dB per frame

    expectDefaults (analyseCapture (silence, silence, sixSeconds, rate));
    expectDefaults (analyseCapture (tone, tone, 4095, rate));
    expectDefaults (analyseCapture (tone, tone, sixSeconds, 0.0));
    expectDefaults (analyseCapture (quiet, quiet, sixSeconds, rate));
    // A count beyond the vectors is never read past their end.
    expectDefaults (analyseCapture (std::vector<float> (4095, 0.5f), tone, sixSeconds, rate));
}

TEST (SprinkleAnalysis, UnitSineOnBothChannels)
{
    const int n = 288000;
    const auto tone = sine (1000.0, 1.0, n);
    const auto r = analyseCapture (tone, tone, n, rate);

    ASSERT_TRUE (r.heard);
    EXPECT_DOUBLE_EQ (r.secondsHeard, 6.0);
    for (double v : {r.levelDb, r.quietDb, r.medianDb, r.loudDb})
        EXPECT_NEAR (v, -3.0103, 0.01);
    // The floor is the lower of the 5th percentile over all frames and quiet - 3 dB. With equal
    // frames the percentile equals quietDb, so quiet - 3 dB wins.
    EXPECT_NEAR (r.noiseDb, r.quietDb - 3.0, 1e-9);
    EXPECT_NEAR (r.crestDb, 3.0103, 0.01);
    EXPECT_NEAR (r.correlation, 1.0, 1e-12);
    EXPECT_LT (r.sideDb, -200.0);

    // 1 kHz lies in band 27; the bands together hold the mean power 0.5.
    const double total = std::accumulate (r.bandEnergy.begin(), r.bandEnergy.end(), 0.0);
    EXPECT_NEAR (total, 0.5, 0.01);
    EXPECT_GT (r.bandEnergy[27], 0.99 * total);
}

TEST (SprinkleAnalysis, OppositePolarity)
{
    const int n = 96000;
    const auto l = sine (440.0, 0.5, n);

    // Nearly opposite: the mono sum is small but audible.
    auto r = l;
    for (auto& v : r)
        v *= -0.8f;
    // With r = -0.8 l the mid is 0.1 l and the side 0.9 l. The mono sine peaks at 0.05, about -29
    // dB and well over the threshold, and the side lies 10 * log10(81), about 19.1 dB, above the
    // mid.
    const auto near = analyseCapture (l, r, n, rate);
    ASSERT_TRUE (near.heard);
    EXPECT_NEAR (near.correlation, -1.0, 1e-9);
    EXPECT_NEAR (near.sideDb, 10.0 * std::log10 (0.9 * 0.9 / (0.1 * 0.1)), 0.01);

    // Exactly opposite channels cancel in the mono sum, so nothing is heard.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = -l[i];
    // The expected correlation is the default +1, although the channels are exact opposites: the
    // mono level decides first.
    expectDefaults (analyseCapture (l, r, n, rate));
}

TEST (SprinkleAnalysis, SibilanceFollowsTheSibilantBand)
{
    const int n = 96000;
    const auto hiss = sine (6000.0, 1.0, n);
    const auto s = analyseCapture (hiss, hiss, n, rate);
    ASSERT_TRUE (s.heard);
    // The band-pass passes its centre at 0 dB.
    EXPECT_NEAR (s.sibilanceDb, -3.0103, 0.05);
    EXPECT_NEAR (s.sibilanceHz, bandCentre (39), 1e-6); // 6 kHz lies in band 39

    const auto low = sine (200.0, 1.0, n);
    const auto l = analyseCapture (low, low, n, rate);
    // The same filter design predicts how far a tone outside the band is pushed down: about 29 dB
    // at 200 Hz, so the reading lands near -32 dB.
    BiquadSection bandPass;
    designBandPass (bandPass, 6000.0, 0.9, rate);
    EXPECT_NEAR (l.sibilanceDb, -3.0103 + biquadResponseDb (bandPass, 200.0, rate), 0.05);
}

// A mean over the whole frame would read about -6 dB for both signals. Measured over the last 2048
// samples, one shows the full tone and the other next to nothing.
TEST (SprinkleAnalysis, FrameSibilanceIsTheBlockCoveringItsSecondHalf)
{
    // One frame: a 6 kHz tone in one half of it, silence in the other.
    const auto tone = sine (6000.0, 1.0, 4096);
    std::vector<float> firstHalf (tone), secondHalf (tone);
    std::fill (firstHalf.begin() + 2048, firstHalf.end(), 0.0f);
    std::fill (secondHalf.begin(), secondHalf.begin() + 2048, 0.0f);

    const auto early = analyseCapture (firstHalf, firstHalf, 4096, rate);
    const auto late = analyseCapture (secondHalf, secondHalf, 4096, rate);
    ASSERT_TRUE (early.heard && late.heard);
    EXPECT_NEAR (late.sibilanceDb, -3.0103, 0.1);
    EXPECT_LT (early.sibilanceDb, -20.0); // only the filter's ringing reaches the second half
}

TEST (SprinkleAnalysis, BinsMapOntoTheLogBandAxis)
{
    const int n = 48000;
    struct Case
    {
        // The band is the whole part of 48 * log1000(hz / 20): 10000 Hz gives 43.18, 19000 Hz
        // 47.64, and 21000 Hz 48.34, past the last band 47. A rate of 44100 changes the bin
        // spacing, which must not move the band.
        double hz, sampleRate;
        int band; // -1: outside 20 Hz..20 kHz
    };
    const Case cases[] = {
        {10000.0, rate, 43},
        {19000.0, rate, 47},
        {21000.0, rate, -1},
        {19000.0, 44100.0, 47},
        {0.0, 44100.0, -1}, // DC: its leakage into the 10.8 Hz bin is skipped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        auto x = sine (c.hz, 1.0, n, c.sampleRate);
        // sine() at 0 Hz is all zeros and would not be heard; a constant 0.5 has a level of -6 dB.
        if (c.hz == 0.0)
            std::fill (x.begin(), x.end(), 0.5f);
        const auto r = analyseCapture (x, x, n, c.sampleRate);
        ASSERT_TRUE (r.heard);
        const double total = std::accumulate (r.bandEnergy.begin(), r.bandEnergy.end(), 0.0);
        if (c.band < 0)
        {
            EXPECT_LT (total, 1e-9);
        }
        else
        {
            EXPECT_NEAR (total, 0.5, 0.01);
            EXPECT_GT (r.bandEnergy[(size_t) c.band], 0.99 * total);
        }
    }
}

TEST (SprinkleAnalysis, ExactlyOneFrameAt4096Samples)
{
    const auto tone = sine (1000.0, 0.5, 4096);
    const auto r = analyseCapture (tone, tone, 4096, 44100.0);
    ASSERT_TRUE (r.heard);
    EXPECT_DOUBLE_EQ (r.secondsHeard, 4096.0 / 44100.0);
    EXPECT_NEAR (r.levelDb, 20.0 * std::log10 (0.5 / std::sqrt (2.0)), 0.01);
    EXPECT_DOUBLE_EQ (r.quietDb, r.levelDb);
    EXPECT_DOUBLE_EQ (r.loudDb, r.levelDb);
}

TEST (SprinkleAnalysis, LoudnessPercentilesAndNoiseFloorOverChangingLevels)
{
    // Two seconds at -20 dB then two at -40 dB then two of silence.
    const int seg = 96000;
    std::vector<float> x;
    for (double amplitude : {0.1 * std::sqrt (2.0), 0.01 * std::sqrt (2.0), 0.0})
    {
        const auto part = sine (1000.0, amplitude, seg);
        x.insert (x.end(), part.begin(), part.end());
    }
    const auto r = analyseCapture (x, x, (int) x.size(), rate);
    ASSERT_TRUE (r.heard);
    // The silent third is below -70 dB and left out, so the 10th percentile falls among the -40 dB
    // frames and the 95th among the -20 dB ones.
    EXPECT_NEAR (r.quietDb, -40.0, 0.05);
    EXPECT_NEAR (r.loudDb, -20.0, 0.05);
    // The mean is taken over energy: 0.00505 gives about -23 dB, where a mean of the decibels
    // would give -30.
    EXPECT_NEAR (r.levelDb, 10.0 * std::log10 ((0.01 + 0.0001) / 2.0), 0.2);
    EXPECT_LT (r.noiseDb, -200.0); // the silent frames count toward the floor
}

TEST (SprinkleQueries, Percentile)
{
    EXPECT_EQ (percentile ({7.0}, 0.0), 7.0);
    EXPECT_EQ (percentile ({7.0}, 0.95), 7.0);
    EXPECT_EQ (percentile ({7.0}, 1.0), 7.0);

    // The values are out of order, so the function has to sort before it takes index int((n - 1) *
    // q). A q above 1 ends at the last element.
    const std::vector<double> v{10, 3, 8, 1, 5, 2, 9, 4, 7, 6};
    EXPECT_EQ (percentile (v, 0.10), 1.0); // index int(0.9) = 0
    EXPECT_EQ (percentile (v, 0.50), 5.0); // index 4
    EXPECT_EQ (percentile (v, 0.95), 9.0); // index 8
    EXPECT_EQ (percentile (v, 1.0), 10.0);
    EXPECT_EQ (percentile (v, 2.0), 10.0);
}

TEST (SprinkleQueries, FlatSpectrum)
{
    BandEnergies flat;
    flat.fill (1.0);

    EXPECT_NEAR (bandLevelBetween (flat, 20.0, 20000.0), 10.0 * std::log10 (48.0), 1e-9);
    EXPECT_NEAR (bandLevelBetween (flat, 1.0, 1e6), 10.0 * std::log10 (48.0), 1e-9);
    // An octave is 48 * log1000(2) bands wide.
    const double octaveDb = 10.0 * std::log10 (48.0 * std::log (2.0) / std::log (1000.0));
    // The octave is about 4.82 bands wide, or 6.83 dB, so partly covered bands must count by their
    // covered share.
    EXPECT_NEAR (bandLevelDb (flat, 1000.0), octaveDb, 1e-9);
    EXPECT_NEAR (bandExcessDb (flat, 1000.0), 0.0, 1e-9);
    // Equal energies still read 6 dB higher three octaves up, so the curve they are measured
    // against falls by 2 dB per octave on average from 1 to 8 kHz.
    EXPECT_NEAR (bandExcessDb (flat, 8000.0), 6.0, 1e-9);
    EXPECT_NEAR (bandLevelBetween (flat, 5000.0, 4000.0), -240.0, 1e-9);

    double prominence = 1.0;
    // All candidates tie at zero prominence and the lowest in the range wins: band 38 at about
    // 5096 Hz, the first centre above 4500.
    EXPECT_NEAR (findResonance (flat, 4500.0, 8000.0, &prominence), bandCentre (38), 1e-9);
    EXPECT_NEAR (prominence, 0.0, 1e-9);

    // No centre lies between 1000 and 1010 Hz (band 26 is near 906, band 27 near 1047), so the
    // search returns the geometric mean of its limits and marks the miss with a prominence of
    // -1e9.
    EXPECT_DOUBLE_EQ (findResonance (flat, 1000.0, 1010.0, &prominence), std::sqrt (1000.0 * 1010.0));
    EXPECT_EQ (prominence, -1e9);
    EXPECT_DOUBLE_EQ (findResonance (flat, 1000.0, 1010.0), std::sqrt (1000.0 * 1010.0));
}

TEST (SprinkleQueries, PeakedSpectrum)
{
    BandEnergies e;
    e.fill (1e-4);
    e[30] = 1e-2; // +20 dB

    double prominence = 0.0;
    EXPECT_NEAR (findResonance (e, 20.0, 20000.0, &prominence), bandCentre (30), 1e-9);
    EXPECT_NEAR (prominence, 20.0, 1e-6);

    // Band 30 alone, and half of its logarithmic width.
    const double a = 20.0 * std::pow (1000.0, 30.0 / 48.0), b = 20.0 * std::pow (1000.0, 31.0 / 48.0);
    EXPECT_NEAR (bandLevelBetween (e, a, b), -20.0, 1e-9);
    EXPECT_NEAR (bandLevelBetween (e, a, std::sqrt (a * b)), 10.0 * std::log10 (0.5e-2), 1e-9);

    EXPECT_GT (bandExcessDb (e, bandCentre (30)), 5.0);

    // Bands 0..2 and 45..47 are never candidates.
    e[1] = 1.0;
    // Band 1 holds 100 times the energy of band 30 and its centre, near 25 Hz, lies within the
    // limits, so it has to be ruled out by its index.
    EXPECT_NEAR (findResonance (e, 20.0, 20000.0), bandCentre (30), 1e-9);
}

TEST (SprinkleAnalysis, FramesCountFromMinus70Db)
{
    // A 1 kHz sine's frame level is its peak level - 3.01 dB.
    for (const double frameDb : {-69.5, -70.5})
    {
        const int n = 48000;
        const auto tone = sine (1000.0, std::pow (10.0, (frameDb + 3.0103) / 20.0), n);
        const auto r = analyseCapture (tone, tone, n, rate);
        EXPECT_EQ (r.heard, frameDb >= -70.0) << frameDb;
        if (r.heard)
        {
            EXPECT_NEAR (r.levelDb, frameDb, 0.05);
        }
    }
}

TEST (SprinkleQueries, ResonanceSearchTakesTheBandInsideBesideAStrongerOneOutside)
{
    // Band 37's centre (4413 Hz) lies below the sibilance range 4500..8000,
    // band 38's (5096 Hz) inside it; band 41's (7848 Hz) inside, band 42's
    // (9064 Hz) above it. Bands 3 and 44 are the outermost candidates.
    struct Case
    {
        double lo, hi;
        int strongBand, weakBand;
    };
    // The factors 1 -/+ 1e-9 put the limit a hair outside the band's centre, so rounding cannot
    // drop the candidate that has to win. A strongBand of -1 means there is none.
    for (const auto& c : {Case{bandCentre (38) * (1.0 - 1e-9), 8000.0, 37, 38},
                          Case{4500.0, bandCentre (41) * (1.0 + 1e-9), 42, 41},
                          Case{20.0, 20000.0, -1, 3},
                          Case{20.0, 20000.0, -1, 44}})
    {
        SCOPED_TRACE (c.weakBand);
        BandEnergies e;
        e.fill (1e-4);
        if (c.strongBand >= 0)
            e[(size_t) c.strongBand] = 1.0;
        e[(size_t) c.weakBand] = 1e-2;
        EXPECT_NEAR (findResonance (e, c.lo, c.hi), bandCentre (c.weakBand), 1e-9);
    }
}

TEST (SprinkleAnalysis, SibilanceSearchStopsAtItsRange)
{
    // A strong tone in the band just outside the range, a weaker one in the band just inside.
    struct Case
    {
        double strongHz, weakHz;
        int expectedBand;
    };
    // The weak tone, 20 dB down, sits at the far end of the range, so energy leaking from the
    // strong one into the nearest inner band must not win either.
    for (const auto& c : {Case{bandCentre (37), bandCentre (41), 41}, Case{bandCentre (42), bandCentre (38), 38}})
    {
        SCOPED_TRACE (c.expectedBand);
        const int n = 96000;
        const auto strong = sine (c.strongHz, 0.5, n), weak = sine (c.weakHz, 0.05, n);
        std::vector<float> mix ((size_t) n);
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] = strong[i] + weak[i];
        EXPECT_NEAR (analyseCapture (mix, mix, n, rate).sibilanceHz, bandCentre (c.expectedBand), 1e-6);
    }
}

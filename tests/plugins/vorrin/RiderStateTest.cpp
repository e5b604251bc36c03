/*
 * Drives a RiderState with constant signals and checks where its detected level and gain settle,
 * how fast they move and what resets them. Rider owns one prepared state and feeds it block by
 * block; the state carries over from one feed to the next, so a test can settle it, disturb it and
 * go on. Several tests seed fields such as meanSquare or gainDb to skip the settling phase.
 * Expected gains are -18 dB minus the level, held within the range and replaced by 0 at or under
 * the sensitivity.
 */
#include "RiderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace orvane;

namespace
{
constexpr double fs = 48000.0;

/** Steady signals fed in blocks, as the processor does. */
struct Rider
{
    RiderState state;
    std::vector<double> left, right;

    // Preparing clears meanSquare and gainDb, so a test that seeds them has to do it after
    // construction.
    Rider() { state.prepare (fs); }

    /** Feeds n samples of a constant on each channel; returns the last outputs. */
    std::pair<double, double> feed (double l, double r, int n, int channels = 2, int block = 480)
    {
        double lastL = 0.0, lastR = 0.0;
        for (int start = 0; start < n; start += block)
        {
            const int len = std::min (block, n - start);
            // process writes its output over its input, so both channels are refilled for every
            // block; otherwise a later block would be fed already ridden samples.
            left.assign ((size_t) len, l);
            right.assign ((size_t) len, r);
            double* ch[] = {left.data(), right.data()};
            state.process (ch, channels, len);
            lastL = left.back();
            lastR = right.back();
        }
        return {lastL, lastR};
    }

    std::pair<double, double> feed (double x, int n) { return feed (x, x, n); }

    /** The same constant on both channels, one sample per block. */
    void feedSampleBySample (double x, int n) { feed (x, x, n, 2, 1); }
};

// A constant a has the mean square a * a, so the level is read on the power scale: -20 dB gives
// sqrt (0.01) = 0.1.
double amplitudeAt (double levelDb) { return std::sqrt (std::pow (10.0, levelDb / 10.0)); }
} // namespace

TEST (RiderState, SteadyLevelsGlideToTheRangeLimitedGain)
{
    struct Case
    {
        double levelDb, gainDb;
    };
    // Worked rows: -23.5 dB wants +5.5 and gets it, -24.5 wants +6.5 and is held at +6. -49.5
    // wants +31.5 and is held too, while -50.5 lies under the sensitivity and gets 0.
    const Case cases[] = {
        {-30, 6},  // wants +12, limited by the range
        {-10, -6}, // wants -8
        {-20, 2},
        {-15, -3},
        // Half a decibel on either side of the range's limits and of the sensitivity (-50).
        {-23.5, 5.5},
        {-24.5, 6},
        {-12.5, -5.5},
        {-11.5, -6},
        {-49.5, 6},
        {-50.5, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levelDb);
        Rider r;
        const auto x = amplitudeAt (c.levelDb);
        // The glide is exponential: closing a 6 dB gap to within 1.0e-3 dB takes ln (6000), about
        // 8.7 time constants.
        const auto [outL, outR] = r.feed (x, 10 * 48000);
        EXPECT_NEAR (r.state.gainDb, c.gainDb, 1.0e-3);
        EXPECT_NEAR (r.state.levelDb, c.levelDb, 1.0e-3);
        EXPECT_NEAR (outL, x * std::pow (10.0, r.state.gainDb / 20.0), 1.0e-9);
        EXPECT_EQ (outL, outR);
    }
}

TEST (RiderState, RideTimeFollowsTheSpeed)
{
    // After the ride time the gain has covered 1 - 1/e of the way.
    struct Case
    {
        double speed, rideMs;
    };
    // Speed shortens the ride time geometrically, 2000 ms x 0.03^(speed / 100): 50 gives about 346
    // ms and 100 gives 60 ms.
    const Case cases[] = {{0, 2000}, {50, 2000 * std::sqrt (0.03)}, {100, 60}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.speed);
        Rider r;
        r.state.speed = c.speed;
        const auto x = amplitudeAt (-30.0);
        r.state.meanSquare = x * x; // a settled detector
        // One millisecond is 48 samples, so 60 ms is 2880. With the detector seeded, only the
        // gain's own glide is timed, and it should stand at about 3.79 dB.
        r.feedSampleBySample (x, (int) std::lround (c.rideMs * 48.0));
        EXPECT_NEAR (r.state.gainDb, 6.0 * (1.0 - std::exp (-1.0)), 2.0e-3);
    }
}

TEST (RiderState, AtOrBelowTheSensitivityTheGainDriftsHome)
{
    // From +6 dB the 4 s release leaves 6 / e after four seconds.
    const auto x = amplitudeAt (-47.0);
    struct Case
    {
        const char* what;
        double input;
        double sensDb;
    };
    // The middle row derives the sensitivity from the same x * x that seeds meanSquare, so the two
    // are equal and the test pins that equality counts as not over.
    const Case cases[] = {
        {"silence", 0.0, -50.0},
        {"level equal to the sensitivity", x, 10.0 * std::log10 (x * x)},
        {"level under the sensitivity", x, -40.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rider r;
        r.state.sensDb = c.sensDb;
        r.state.meanSquare = c.input * c.input;
        r.state.gainDb = 6.0;
        r.feed (c.input, 4 * 48000);
        EXPECT_NEAR (r.state.gainDb, 6.0 * std::exp (-1.0), 1.0e-6);
    }
}

TEST (RiderState, HalfADecibelOverTheSensitivityRidesEvenInsideTheRange)
{
    // At -20 dB the wanted gain (+2 dB) lies inside the range.
    for (const double sensDb : {-20.5, -19.5})
    {
        SCOPED_TRACE (sensDb);
        Rider r;
        r.state.sensDb = sensDb;
        // 0.01 is -20 dB, the level fed below, so the detector stays on one side of the
        // sensitivity from the first sample.
        r.state.meanSquare = 0.01;
        r.state.gainDb = 6.0;
        r.feed (amplitudeAt (-20.0), 4 * 48000);
        // The two outcomes, 2 dB when riding and 6 / e = 2.207 dB when drifting home, are only 0.2
        // dB apart, so the tolerance must stay well under that.
        EXPECT_NEAR (r.state.gainDb, sensDb < -20.0 ? 2.0 : 6.0 * std::exp (-1.0), 1.0e-3);
    }
}

TEST (RiderState, ZeroRangeLeavesOnlyTheOutputGain)
{
    Rider r;
    // The wanted +12 dB is clamped to 0, so the seeded 4 dB glides away, while the output gain is
    // not subject to the range.
    r.state.rangeDb = 0.0;
    r.state.outputDb = 6.0;
    r.state.gainDb = 4.0;
    const auto x = amplitudeAt (-30.0);
    const auto [outL, outR] = r.feed (x, 10 * 48000);
    EXPECT_NEAR (r.state.gainDb, 0.0, 1.0e-5);
    EXPECT_NEAR (outL, x * std::pow (10.0, 6.0 / 20.0), 1.0e-6);
}

TEST (RiderState, OneSidedSignalIsDetectedSixDbLower)
{
    Rider both, leftOnly;
    const auto x = amplitudeAt (-20.0);
    both.feed (x, x, 5 * 48000);
    leftOnly.feed (x, 0.0, 5 * 48000);
    // A 6.02 dB drop means a quarter of the mean square: the channels are averaged before
    // squaring, (x + 0) / 2. Averaging the squares would give only 3 dB.
    EXPECT_NEAR (both.state.levelDb - leftOnly.state.levelDb, 20.0 * std::log10 (2.0), 1.0e-3);

    // The ride gain is applied to both channels alike.
    const auto [outL, outR] = leftOnly.feed (x, 0.0, 480);
    EXPECT_EQ (outR, 0.0);
    EXPECT_NEAR (outL, x * std::pow (10.0, leftOnly.state.gainDb / 20.0), 1.0e-9);
}

TEST (RiderState, StartsFromSilenceAndRidesOnceTheDetectorCrossesTheSensitivity)
{
    Rider r;
    EXPECT_EQ (r.state.meanSquare, 0.0);
    const auto x = amplitudeAt (-30.0);

    // -30 dB rises past -50 dB after 0.3 s x ln(1 / 0.99), about 145 samples.
    r.feedSampleBySample (x, 140);
    // Until the crossing the gain drifts from 0 towards 0, so an exact comparison holds.
    EXPECT_EQ (r.state.gainDb, 0.0);
    r.feedSampleBySample (x, 10);
    EXPECT_GT (r.state.gainDb, 0.0);

    r.state.prepare (fs);
    EXPECT_EQ (r.state.meanSquare, 0.0);
    EXPECT_EQ (r.state.gainDb, 0.0);
}

TEST (RiderState, ANonFiniteSampleDoesNotStopTheRide)
{
    Rider r;
    const auto x = amplitudeAt (-30.0);
    r.feed (x, 48000);
    // A NaN that entered the running mean square would stay in every later value, so one sample is
    // enough to show whether it is kept out.
    r.feedSampleBySample (std::numeric_limits<double>::quiet_NaN(), 1);
    EXPECT_TRUE (std::isfinite (r.state.gainDb));
    EXPECT_TRUE (std::isfinite (r.state.levelDb));

    r.feed (x, 10 * 48000);
    EXPECT_NEAR (r.state.gainDb, 6.0, 1.0e-3);
}

TEST (RiderState, SplitBlocksMatchOneBlock)
{
    std::vector<double> a (4800), b;
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = 0.1 * std::sin (0.01 * (double) i) * (i > 2000 ? 0.1 : 1.0);
    // Copied before processing, since one.process overwrites a. The signal falls by 20 dB after
    // sample 2000, so the gain is still moving across block borders.
    b = a;

    RiderState one, split;
    one.prepare (fs);
    split.prepare (fs);
    double* pa[] = {a.data()};
    one.process (pa, 1, (int) a.size());
    // 4800 is 14 blocks of 333 and a last one of 138. The outputs must match bit for bit, so no
    // result may depend on where a block ends.
    for (int start = 0; start < (int) b.size(); start += 333)
    {
        double* pb[] = {b.data() + start};
        split.process (pb, 1, std::min (333, (int) b.size() - start));
    }

    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

#include "RiderState.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
/** The rider written the plain way: every coefficient per block, a log10
    and a power of ten per sample.
*/
struct PlainRider
{
    RiderState s;

    void process (double* const* channels, int channelCount, int sampleCount)
    {
        const double fs = s.sampleRate;
        const double a = std::exp (-1.0 / (0.3 * fs));
        const double rideMs = 2000.0 * std::pow (0.03, s.speed / 100.0);
        const double d = rideMs > 0.0 ? std::exp (-1.0 / (rideMs * 0.001 * fs)) : 0.0;
        const double e = std::exp (-1.0 / (4.0 * fs));
        const double o = std::pow (10.0, s.outputDb / 20.0);

        for (int i = 0; i < sampleCount; ++i)
        {
            double m = 0.0;
            for (int ch = 0; ch < channelCount; ++ch)
                m += channels[ch][i] / channelCount;

            s.meanSquare = (s.meanSquare - m * m) * a + m * m;
            const double level = 10.0 * std::log10 (std::max (1.0e-24, s.meanSquare));
            if (level > s.sensDb)
            {
                const double wanted = std::min (s.rangeDb, std::max (-s.rangeDb, s.targetDb - level));
                s.gainDb = (s.gainDb - wanted) * d + wanted;
            }
            else
            {
                s.gainDb *= e;
            }

            const double g = std::pow (10.0, s.gainDb / 20.0) * o;
            for (int ch = 0; ch < channelCount; ++ch)
                channels[ch][i] *= g;
        }

        if (!std::isfinite (s.meanSquare))
            s.meanSquare = 0.0;
        s.levelDb = 10.0 * std::log10 (std::max (1.0e-24, s.meanSquare));
    }
};

double amplitudeAt (double db) { return std::sqrt (std::pow (10.0, db / 10.0)); }
} // namespace

// Levels swept from silence to full scale, steady levels parked on the
// sensitivity and on the edges of the ride, settings changing between
// blocks: the ride gain and the detector carry the very same bits as the plain
// form, and the output differs from it by no more than 1e-12 relative.
TEST (RiderStateReference, RideIsExactAndTheOutputWithinOneInATrillion)
{
    // Counted only around the engine's own calls, which must not allocate.
    test::AllocationCounter allocations;
    allocations.pause();

    struct Case
    {
        const char* name;
        double targetDb, rangeDb, speed, sensDb, outputDb;
        int channels;
    };
    const Case cases[] = {
        {"defaults", -18.0, 6.0, 50.0, -50.0, 0.0, 2},
        {"mono, fast, output up", -16.9, 9.0, 100.0, -39.6, 7.5, 1},
        {"slow, wide, output down", -30.0, 12.0, 0.0, -80.0, -18.0, 2},
        {"no range", -20.0, 0.0, 63.9, -60.0, 0.0, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::mt19937 rng (3);
        std::uniform_real_distribution<double> unit (0.0, 1.0);

        RiderState rider;
        PlainRider plain;
        for (auto* s : {&rider, &plain.s})
        {
            s->targetDb = c.targetDb;
            s->rangeDb = c.rangeDb;
            s->speed = c.speed;
            s->sensDb = c.sensDb;
            s->outputDb = c.outputDb;
            s->prepare (44100.0);
        }

        // Steady stretches on the sensitivity and both ride edges, each
        // within a hair of it, between noise sweeping -100 to +6 dB.
        const double steady[] = {c.sensDb, c.targetDb - c.rangeDb, c.targetDb + c.rangeDb, c.sensDb + 1e-12};
        double worst = 0.0;
        std::vector<double> a[2], b[2];
        for (int block = 0; block < 400; ++block)
        {
            const int n = 1 + (int) (unit (rng) * 700.0);
            const int stretch = block / 25;
            const double steadyAmplitude = amplitudeAt (steady[(size_t) (stretch / 2) % 4]);
            // A steady stretch starts with the detector settled on its level,
            // where a constant input keeps it exactly.
            if (stretch % 2 == 1 && block % 25 == 0)
                rider.meanSquare = plain.s.meanSquare = steadyAmplitude * steadyAmplitude;
            for (int ch = 0; ch < 2; ++ch)
            {
                a[ch].resize ((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    const double x = stretch % 2 == 1 ? steadyAmplitude
                                                      : amplitudeAt (-100.0 + 106.0 * unit (rng)) * (unit (rng) < 0.5 ? -1.0 : 1.0);
                    a[ch][(size_t) i] = x;
                }
                b[ch] = a[ch];
            }
            if (block == 300)
            {
                rider.speed = plain.s.speed = 20.0;
                rider.targetDb = plain.s.targetDb = c.targetDb + 3.0;
            }

            double* pa[2] = {a[0].data(), a[1].data()};
            double* pb[2] = {b[0].data(), b[1].data()};
            allocations.resume();
            rider.process (pa, c.channels, n);
            allocations.pause();
            plain.process (pb, c.channels, n);

            ASSERT_EQ (rider.gainDb, plain.s.gainDb) << "block " << block;
            ASSERT_EQ (rider.meanSquare, plain.s.meanSquare) << "block " << block;
            ASSERT_EQ (rider.levelDb, plain.s.levelDb) << "block " << block;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const double want = b[ch][(size_t) i], got = a[ch][(size_t) i];
                    const double relative = want == 0.0 ? std::abs (got) : std::abs (got - want) / std::abs (want);
                    worst = std::max (worst, relative);
                }
        }
        EXPECT_LE (worst, 1e-12);
    }

    EXPECT_EQ (allocations.count(), 0);
}

/*
 * Tests a two-way crossover built from doubled low-pass and high-pass sections, and a two-channel
 * network that uses such splits to make four bands. The central property is that the bands, added
 * back together, keep a flat magnitude while their phase may turn. Impulse responses are used to
 * measure this and the separation between bands. Other tests cover the limits on the requested
 * frequencies and which calls keep or clear the filter states.
 */
#include "dsp/CrossoverNetwork.h"
#include "MeasuredResponse.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvane;

TEST (Lr4Crossover, FreshSplitGivesTheInputTwice)
{
    // Before any design the sections pass their input, so the halves add up to twice the input;
    // the flat sum holds only after lr4Coefficients.
    Lr4Crossover crossover;
    for (double x : {1.0, -0.3, 0.7})
    {
        double low = 0.0, high = 0.0;
        lr4Split (crossover, x, low, high);
        EXPECT_EQ (low, x);
        EXPECT_EQ (high, x);
    }
}

TEST (Lr4Crossover, BothHalvesAreMinusSixAtTheCrossoverAndSumToAnAllPass)
{
    for (double fs : {44100.0, 96000.0})
    {
        Lr4Crossover crossover;
        lr4Coefficients (crossover, 800.0, fs);
        // Each half is one second-order design run twice in series. That makes the slope fourth
        // order and doubles the gain in dB of a single stage.
        EXPECT_EQ (crossover.lowPass1.b0, crossover.lowPass2.b0);
        EXPECT_EQ (crossover.highPass1.a2, crossover.highPass2.a2);

        // One stage gives -3.0103 dB at the crossover, so two give -6.0206 dB, a factor of 0.5.
        // Two halves of 0.5 in phase add up to 1.
        const auto lowDb = biquadResponseDb (crossover.lowPass1, 800.0, fs) * 2.0;
        const auto highDb = biquadResponseDb (crossover.highPass1, 800.0, fs) * 2.0;
        EXPECT_NEAR (lowDb, -6.0206, 1e-3);
        EXPECT_NEAR (highDb, -6.0206, 1e-3);

        const auto h = test::impulseResponse ([&] (double x)
                                              {
            double low, high;
            lr4Split (crossover, x, low, high);
            return low + high; },
                                              16384);
        for (double hz : test::logFrequencies (20.0, 0.45 * fs, 20))
            EXPECT_NEAR (test::measuredGainDb (h, hz, fs), 0.0, 1e-6) << hz;
    }
}

TEST (CrossoverNetwork, FreshNetworkGivesTheInputInEveryBand)
{
    CrossoverNetwork network;
    // The reported frequencies already hold the defaults although nothing is filtered yet, so they
    // don't show that a design has been made.
    EXPECT_EQ (network.effectiveHz, (std::array<double, 3>{396.0, 639.0, 963.0}));
    std::array<double, 4> bands{};
    for (int channel : {0, 1})
        for (double x : {0.25, -1.0, 0.5})
        {
            network.split (channel, x, bands);
            for (double b : bands)
                EXPECT_EQ (b, x);
        }
}

TEST (CrossoverNetwork, DesignLimitsTheRequestedFrequencies)
{
    struct Case
    {
        double x1, x2, x3, f1, f2, f3;
    };
    // Neighbours are kept a factor of 1.26 apart: three requests of 100 become 100, 126 and 126 *
    // 1.26 = 158.76. The first is at least 20 Hz and at most 0.4 fs = 19200, and the last is at
    // most 0.45 fs = 21600. In the final row the second is capped at 21600 / 1.26, about 17143.
    const Case cases[]{
        {396.0, 639.0, 963.0, 396.0, 639.0, 963.0},
        {100.0, 100.0, 100.0, 100.0, 126.0, 158.76},
        {10.0, 5000.0, 30000.0, 20.0, 5000.0, 21600.0},
        {30000.0, 0.0, 0.0, 19200.0, 0.45 * 48000.0 / 1.26, 21600.0}, // f2 then lies below f1
    };

    for (const auto& c : cases)
    {
        CrossoverNetwork network;
        designCrossovers (network, c.x1, c.x2, c.x3, 48000.0);
        EXPECT_NEAR (network.effectiveHz[0], c.f1, 1e-9);
        EXPECT_NEAR (network.effectiveHz[1], c.f2, 1e-9);
        EXPECT_NEAR (network.effectiveHz[2], c.f3, 1e-9);

        // Both channels get the same design.
        EXPECT_EQ (network.midSplit[0].lowPass1.b0, network.midSplit[1].lowPass1.b0);
        EXPECT_EQ (network.highBranchAllPass[0].a1, network.highBranchAllPass[1].a1);
    }
}

TEST (CrossoverNetwork, FourBandsSumToAFlatMagnitude)
{
    // The last layout is the one whose second crossover ends up below the first at 48 kHz; the sum
    // has to stay flat even then.
    const std::array<double, 3> layouts[]{{396.0, 639.0, 963.0}, {40.0, 2000.0, 16000.0}, {30000.0, 0.0, 0.0}};

    for (double fs : {44100.0, 48000.0, 96000.0})
        for (const auto& x : layouts)
            for (int channel : {0, 1})
            {
                SCOPED_TRACE (testing::Message() << fs << " Hz, " << x[0] << " / " << x[1] << " / " << x[2] << ", channel " << channel);
                // A new network per case starts from zero states, which an impulse response needs
                // and a redesign would not provide.
                CrossoverNetwork network;
                designCrossovers (network, x[0], x[1], x[2], fs);
                const auto h = test::impulseResponse ([&] (double in)
                                                      {
                    std::array<double, 4> b;
                    network.split (channel, in, b);
                    return b[0] + b[1] + b[2] + b[3]; },
                                                      32768);
                for (double hz : test::logFrequencies (10.0, 0.49 * fs, 24))
                    EXPECT_NEAR (test::measuredGainDb (h, hz, fs), 0.0, 1e-6) << hz;
            }
}

TEST (CrossoverNetwork, EachBandPassesItsOwnRegion)
{
    const double fs = 48000.0;
    CrossoverNetwork network;
    designCrossovers (network, 100.0, 1000.0, 10000.0, fs);

    std::array<std::vector<double>, 4> h;
    for (auto& band : h)
        band.resize (32768);
    // One pass records all four bands, since a call to split yields them together and moves the
    // channel on by one sample.
    for (size_t n = 0; n < 32768; ++n)
    {
        std::array<double, 4> b;
        network.split (0, n == 0 ? 1.0 : 0.0, b);
        for (size_t k = 0; k < 4; ++k)
            h[k][n] = b[k];
    }

    // The inner points are geometric centres, about 316 and 3162 Hz, half a decade from the
    // nearest crossovers. At 80 dB per decade a neighbouring band is about 40 dB down there, well
    // past the 30 dB asked for.
    const double centres[]{20.0, std::sqrt (100.0 * 1000.0), std::sqrt (1000.0 * 10000.0), 20000.0};
    for (size_t k = 0; k < 4; ++k)
        for (size_t region = 0; region < 4; ++region)
        {
            const double db = test::measuredGainDb (h[k], centres[region], fs);
            if (k == region)
                EXPECT_GT (db, -0.5) << "band " << k + 1;
            else
                EXPECT_LT (db, -30.0) << "band " << k + 1 << " in region " << region + 1;
        }
}

TEST (CrossoverNetwork, RedesignKeepsStatesAndClearReproducesTheFirstOutput)
{
    CrossoverNetwork network;
    designCrossovers (network, 200.0, 900.0, 4000.0, 48000.0);

    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> input (512);
    for (auto& x : input)
        x = noise (rng);

    // Channel 1 is used, so clear has to reach beyond the first channel. The network is captured
    // by reference and its states carry over from one run to the next.
    auto run = [&]
    {
        std::vector<double> out;
        for (double x : input)
        {
            std::array<double, 4> b;
            network.split (1, x, b);
            out.insert (out.end(), b.begin(), b.end());
        }
        return out;
    };

    const auto first = run();
    const double z1 = network.midSplit[1].highPass2.z1;
    // The same frequencies give the same coefficients, so after clear the second run can match the
    // first exactly.
    designCrossovers (network, 200.0, 900.0, 4000.0, 48000.0);
    EXPECT_EQ (network.midSplit[1].highPass2.z1, z1);

    network.clear();
    EXPECT_EQ (run(), first);
}

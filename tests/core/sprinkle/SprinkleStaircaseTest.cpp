// Frame statistics over captures whose frames all differ in level: a 6 kHz
// tone rising 0.5 dB every 2048 samples, so each frame (two such steps) has
// its own level and every percentile lands on a different frame.

#include "SprinkleAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace orvane;

namespace
{
constexpr double rate = 48000.0;
constexpr int hop = 2048;

struct Staircase
{
    std::vector<float> samples;
    std::vector<double> frameDb, activeDb, sibilanceDb; // by the frame formula, in frame order
};

// Steps of 2048 samples of a 6 kHz tone (eight samples a period, so each step
// holds whole periods and its mean square is exactly a^2 / 2).
Staircase staircase (double firstDb, double lastDb, double hz = 6000.0)
{
    Staircase s;
    std::vector<double> stepPower;
    for (double db = firstDb; db <= lastDb + 1.0e-9; db += 0.5)
    {
        const double amplitude = std::pow (10.0, db / 20.0) * std::sqrt (2.0);
        for (int i = 0; i < hop; ++i)
            s.samples.push_back ((float) (amplitude * std::sin (2.0 * M_PI * hz * (double) s.samples.size() / rate)));
        stepPower.push_back (amplitude * amplitude / 2.0);
    }
    for (size_t j = 0; j + 1 < stepPower.size(); ++j)
    {
        const double level = 10.0 * std::log10 ((stepPower[j] + stepPower[j + 1]) / 2.0);
        s.frameDb.push_back (level);
        if (level >= -70.0)
        {
            s.activeDb.push_back (level);
            s.sibilanceDb.push_back (10.0 * std::log10 (stepPower[j + 1]));
        }
    }
    return s;
}

double at (std::vector<double> v, double q)
{
    std::sort (v.begin(), v.end());
    return v[(size_t) ((double) (v.size() - 1) * q)];
}
} // namespace

TEST (SprinkleAnalysis, PercentilesOfAStaircase)
{
    // From -90 dB: about forty frames below the -70 dB activity threshold.
    const auto deep = staircase (-90.0, -20.0);
    const auto d = analyseCapture (deep.samples, deep.samples, (int) deep.samples.size(), rate);
    // From -60 dB: no silent frame, and the 5th percentile lies above quiet - 3.
    const auto shallow = staircase (-60.0, -10.0);
    const auto s = analyseCapture (shallow.samples, shallow.samples, (int) shallow.samples.size(), rate);
    ASSERT_TRUE (d.heard && s.heard);
    ASSERT_EQ (deep.frameDb.size(), 140u);
    ASSERT_EQ (deep.activeDb.size(), 100u);

    double energy = 0.0;
    for (double level : deep.activeDb)
        energy += std::pow (10.0, level / 10.0);

    struct Case
    {
        const char* what;
        double measured, expected;
    };
    const Case cases[] = {
        {"quiet, 10th of active", d.quietDb, at (deep.activeDb, 0.10)},
        {"median, 50th of active", d.medianDb, at (deep.activeDb, 0.50)},
        {"loud, 95th of active", d.loudDb, at (deep.activeDb, 0.95)},
        {"level, energy mean of active", d.levelDb, 10.0 * std::log10 (energy / (double) deep.activeDb.size())},
        {"noise, 5th of all frames", d.noiseDb, at (deep.frameDb, 0.05)},
        {"noise, quiet - 3 dB", s.noiseDb, at (shallow.activeDb, 0.10) - 3.0},
        {"sibilance, 90th of active", d.sibilanceDb, at (deep.sibilanceDb, 0.90)},
        {"sibilance, 90th, no silent frame", s.sibilanceDb, at (shallow.sibilanceDb, 0.90)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.measured, c.expected, 0.05) << c.what;

    // Neighbouring frames are 0.5 dB apart, so each reading names its frame.
    EXPECT_GT (at (shallow.activeDb, 0.05), s.noiseDb + 0.4);
}

TEST (SprinkleAnalysis, SibilanceBandOfAStaircaseOffItsCentre)
{
    // The sibilance detector is a 0 dB band-pass at 6 kHz, q 0.9: a tone an
    // octave below reads 4.88 dB down, one at 9 kHz 2.55 dB down.
    struct Case
    {
        double hz, downDb;
    };
    for (const auto& c : {Case{3000.0, 4.884}, Case{9000.0, 2.550}})
    {
        const auto tone = staircase (-30.0, -30.0 + 0.5 * 30.0, c.hz);
        const auto r = analyseCapture (tone.samples, tone.samples, (int) tone.samples.size(), rate);
        ASSERT_TRUE (r.heard);
        EXPECT_NEAR (r.sibilanceDb, at (tone.sibilanceDb, 0.90) - c.downDb, 0.1) << c.hz;
    }
}

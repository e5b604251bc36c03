// The SPRINKLE low cut on either side of its two edges: the 63 Hz octave
// 18 dB under the 250 Hz one, and a 31.5 Hz excess of 3 dB.

#include "Pirrow.h"
#include "SprinkleAnalysis.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace orvane;
using orvane::test::asMap;

namespace
{
double bandCentre (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 48.0); }

/** A flat report with the bands whose centres lie in [lo, hi) scaled until reading gives target. */
SprinkleReport shaped (double lo, double hi, const std::function<double (const SprinkleReport&)>& reading, double target)
{
    SprinkleReport r;
    r.heard = true;
    r.bandEnergy.fill (1.0e-6);
    auto scaled = [&] (double k)
    {
        auto s = r;
        for (int i = 0; i < SprinkleReport::numBands; ++i)
            if (bandCentre (i) >= lo && bandCentre (i) < hi)
                s.bandEnergy[(size_t) i] *= k;
        return s;
    };
    double low = 1.0e-6, high = 1.0e6;
    for (int step = 0; step < 200; ++step)
    {
        const double k = std::sqrt (low * high);
        (reading (scaled (k)) < target ? low : high) = k;
    }
    return scaled (low);
}
} // namespace

TEST (PirrowSprinkle, LowCutEdges)
{
    const auto thinLows = [] (const SprinkleReport& r)
    { return bandLevelDb (r.bandEnergy, 63.0) - bandLevelDb (r.bandEnergy, 250.0); };
    const auto rumble = [] (const SprinkleReport& r)
    { return bandExcessDb (r.bandEnergy, 31.5); };

    struct Case
    {
        const char* what;
        double lo, hi;
        std::function<double (const SprinkleReport&)> reading;
        double target;
        float hp;
    };
    const Case cases[] = {
        {"63 Hz octave 18.4 dB under 250 Hz", 40.0, 100.0, thinLows, -18.4, 80.0f},
        {"63 Hz octave 17.6 dB under 250 Hz", 40.0, 100.0, thinLows, -17.6, 10.0f},
        {"31.5 Hz octave 3.2 dB up", 20.0, 40.0, rumble, 3.2, 30.0f},
        {"31.5 Hz octave 2.8 dB up", 20.0, 40.0, rumble, 2.8, 10.0f},
    };

    Pirrow p;
    for (const auto& c : cases)
    {
        const auto report = shaped (c.lo, c.hi, c.reading, c.target);
        ASSERT_NEAR (c.reading (report), c.target, 1.0e-6) << c.what;
        EXPECT_FLOAT_EQ (asMap (p.suggestFromSprinkle (report))["hp"], c.hp) << c.what;
    }
}

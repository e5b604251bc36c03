/*
 * Tests a second-order filter section: its design functions, its per-sample processing and the
 * formula for its gain in dB. The designs are checked at frequencies where the answer is known by
 * hand, and the formula is then compared with a Fourier sum over the section's real impulse
 * response. Further tests fix the state rules: a redesign replaces the coefficients and keeps the
 * two states, while clear does the reverse.
 */
#include "dsp/BiquadSection.h"
#include "MeasuredResponse.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;

namespace
{
constexpr double fs = 48000.0;

// Takes the section by value, so the caller's object is not advanced. The length has to outlast
// the filter's ringing, because a tail cut short would show up as an error in the measured gain.
std::vector<double> responseOf (BiquadSection section, int length = 8192)
{
    return test::impulseResponse ([&] (double x)
                                  { return section.process (x); },
                                  length);
}

// Exact comparison is intended: both sides should come from the same arithmetic on the same
// limited frequency. The states z1 and z2 are left out, so a section that has run can still match
// a fresh one.
bool sameCoefficients (const BiquadSection& a, const BiquadSection& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

// Puts the design functions behind one signature with only the frequency free, so that a single
// loop can run the same check on every filter kind. The name labels a failure.
struct Design
{
    const char* name;
    std::function<void (BiquadSection&, double hz)> design;
};

const std::vector<Design> designs{
    {"highPass", [] (BiquadSection& s, double hz)
     { designHighPass (s, hz, 0.7071, fs); }},
    {"bandPass", [] (BiquadSection& s, double hz)
     { designBandPass (s, hz, 2.0, fs); }},
    {"highShelf", [] (BiquadSection& s, double hz)
     { designHighShelf (s, hz, 0.7071, 6.0, fs); }},
    {"peaking", [] (BiquadSection& s, double hz)
     { designPeaking (s, hz, 1.5, -9.0, fs); }},
    {"allPass", [] (BiquadSection& s, double hz)
     { designAllPass (s, hz, fs); }},
};
} // namespace

TEST (BiquadSection, FreshSectionPassesItsInput)
{
    BiquadSection section;
    for (double x : {0.5, -1.0, 0.25, 3.0, 0.0})
        EXPECT_EQ (section.process (x), x);

    // Unit gain is exactly 0 dB, at DC and just below the 24 kHz Nyquist limit too, so no
    // tolerance is needed.
    for (double hz : {0.0, 20.0, 1000.0, 23999.0})
        EXPECT_EQ (biquadResponseDb (section, hz, fs), 0.0);
}

TEST (BiquadSection, DesignsAtAnalyticPoints)
{
    struct Case
    {
        const char* name;
        std::function<void (BiquadSection&)> design;
        double hz, expectedDb, toleranceDb;
    };

    // With Q = sqrt(0.5) the high-pass gives 20 * log10(0.7071) = -3.01 dB at its cutoff. Its
    // second-order slope is 40 dB per decade, so two decades down, at 10 Hz, it gives -80 dB.
    const Case cases[]{
        // RBJ high-pass: |H| = Q at the cutoff.
        {"high-pass at cutoff", [] (auto& s)
         { designHighPass (s, 1000.0, std::sqrt (0.5), fs); },
         1000.0,
         -3.0103,
         1e-3},
        {"high-pass two decades down", [] (auto& s)
         { designHighPass (s, 1000.0, std::sqrt (0.5), fs); },
         10.0,
         -80.0,
         0.1},
        {"band-pass at centre", [] (auto& s)
         { designBandPass (s, 2000.0, 4.0, fs); },
         2000.0,
         0.0,
         1e-9},
        {"shelf midpoint is half the gain", [] (auto& s)
         { designHighShelf (s, 2000.0, std::sqrt (0.5), 6.0, fs); },
         2000.0,
         3.0,
         1e-9},
        {"shelf near 0.49 fs", [] (auto& s)
         { designHighShelf (s, 2000.0, std::sqrt (0.5), 6.0, fs); },
         0.49 * fs,
         6.0,
         0.05},
        {"shelf at DC", [] (auto& s)
         { designHighShelf (s, 2000.0, std::sqrt (0.5), 6.0, fs); },
         0.0,
         0.0,
         1e-9},
        {"peaking at centre", [] (auto& s)
         { designPeaking (s, 3960.0, 2.0, -6.0, fs); },
         3960.0,
         -6.0,
         1e-9},
        {"peaking far away", [] (auto& s)
         { designPeaking (s, 3960.0, 2.0, -6.0, fs); },
         40.0,
         0.0,
         1e-3},
        {"all-pass below", [] (auto& s)
         { designAllPass (s, 500.0, fs); },
         50.0,
         0.0,
         1e-9},
        {"all-pass at its frequency", [] (auto& s)
         { designAllPass (s, 500.0, fs); },
         500.0,
         0.0,
         1e-9},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BiquadSection section;
        c.design (section);
        EXPECT_NEAR (biquadResponseDb (section, c.hz, fs), c.expectedDb, c.toleranceDb);
    }
}

TEST (BiquadSection, AllPassTurnsThePhaseHalfWayAtItsFrequency)
{
    BiquadSection section;
    designAllPass (section, 500.0, fs);
    const auto h = responseOf (section);

    // The sum is the complex response at 500 Hz; a gain in dB would lose the phase. A value of -1
    // + 0i means unit gain turned by half a circle, which tells the all-pass from a section that
    // does nothing.
    const double w = 2.0 * M_PI * 500.0 / fs;
    std::complex<double> sum;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);

    EXPECT_NEAR (sum.real(), -1.0, 1e-9);
    EXPECT_NEAR (sum.imag(), 0.0, 1e-9);
}

TEST (BiquadSection, ResponseFormulaMatchesTheRunningSection)
{
    // biquadResponseDb against the DFT of what process() actually does.
    for (const auto& d : designs)
    {
        SCOPED_TRACE (d.name);
        BiquadSection section;
        d.design (section, 1500.0);
        const auto h = responseOf (section);
        for (double hz : test::logFrequencies (30.0, 20000.0, 12))
            EXPECT_NEAR (biquadResponseDb (section, hz, fs), test::measuredGainDb (h, hz, fs), 1e-6) << hz << " Hz";
    }
}

TEST (BiquadSection, DesignFrequencyIsLimited)
{
    // The allowed range is 5 Hz to 0.49 fs, here 23520 Hz. Zero, negative and Nyquist requests
    // move to the nearer limit, and 1000 Hz passes unchanged.
    EXPECT_EQ (limitFilterHz (0.0, fs), 5.0);
    EXPECT_EQ (limitFilterHz (-100.0, fs), 5.0);
    EXPECT_EQ (limitFilterHz (24000.0, fs), 0.49 * fs);
    EXPECT_EQ (limitFilterHz (1000.0, fs), 1000.0);

    for (const auto& d : designs)
    {
        SCOPED_TRACE (d.name);
        // The limit has to be applied inside each design, not by its caller: 0 Hz must give the
        // very coefficients of 5 Hz, and 24 and 30 kHz those of 23520 Hz.
        BiquadSection atZero, atFive, atNyquist, above, atLimit;
        d.design (atZero, 0.0);
        d.design (atFive, 5.0);
        d.design (atNyquist, 24000.0);
        d.design (above, 30000.0);
        d.design (atLimit, 0.49 * fs);
        EXPECT_TRUE (sameCoefficients (atZero, atFive));
        EXPECT_TRUE (sameCoefficients (atNyquist, atLimit));
        EXPECT_TRUE (sameCoefficients (above, atLimit));
    }
}

TEST (BiquadSection, DesignKeepsStatesAndClearKeepsCoefficients)
{
    BiquadSection section;
    designHighPass (section, 200.0, 0.7071, fs);
    for (double x : {1.0, -0.5, 0.25})
        section.process (x);
    // The states after three samples are the reference. Keeping them lets a running filter be
    // retuned without restarting from silence.
    const double z1 = section.z1, z2 = section.z2;

    designBandPass (section, 900.0, 1.0, fs);
    EXPECT_EQ (section.z1, z1);
    EXPECT_EQ (section.z2, z2);

    // This section never runs, so it shows what the coefficients must still be after clear.
    BiquadSection designed;
    designBandPass (designed, 900.0, 1.0, fs);
    section.clear();
    EXPECT_EQ (section.z1, 0.0);
    EXPECT_EQ (section.z2, 0.0);
    EXPECT_TRUE (sameCoefficients (section, designed));

    section.resetToPassThrough();
    EXPECT_TRUE (sameCoefficients (section, BiquadSection()));
}

TEST (BiquadSection, ClearReproducesTheFirstOutput)
{
    BiquadSection section;
    designPeaking (section, 700.0, 0.9, 8.0, fs);
    const auto first = responseOf (section, 256);
    section.clear();
    EXPECT_EQ (responseOf (section, 256), first);
}

TEST (BiquadSection, ResponseIsFlooredAndNaNWithoutAFiniteValue)
{
    BiquadSection silent;
    // Without b0 the section gives no output, and the logarithm of zero would be minus infinity;
    // the floor of -240 dB takes its place.
    silent.b0 = 0.0;
    EXPECT_EQ (biquadResponseDb (silent, 1000.0, fs), -240.0);

    // A double pole at z = 1: no finite gain at DC.
    BiquadSection integrator;
    // At DC the denominator is 1 - 2 + 1 = 0, so there is no gain to report and the result is NaN,
    // not the floor. Callers must allow for NaN. At 1 kHz the same section has an ordinary finite
    // gain.
    integrator.a1 = -2.0;
    integrator.a2 = 1.0;
    EXPECT_TRUE (std::isnan (biquadResponseDb (integrator, 0.0, fs)));
    EXPECT_TRUE (std::isfinite (biquadResponseDb (integrator, 1000.0, fs)));
}

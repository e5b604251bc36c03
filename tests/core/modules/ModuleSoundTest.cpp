// What a listener hears from each module's fixed numbers: harmonic levels
// for drives and biases, filter shapes seen through the meters, and times
// to 1 - 1/e (or other worked points) for every envelope. Each case measures
// at a point where a small change of one constant moves the reading.

#include "ModuleSignals.h"
#include "modules/CompModule.h"
#include "modules/DeEssModule.h"
#include "modules/HarmonicsModule.h"
#include "modules/OptoModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvane
{
namespace
{

using test::StereoBlock;

constexpr double rate = 48000.0;

struct SoundCase
{
    std::string what;
    std::function<double()> measure;
    double expected, tolerance;
};

void runCases (const std::vector<SoundCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_NEAR (c.measure(), c.expected, c.tolerance) << c.what;
}

StereoBlock dual (std::vector<double> left)
{
    StereoBlock b (left.size());
    b.left = left;
    b.right = std::move (left);
    b.refresh();
    return b;
}

StereoBlock constantBlock (size_t length, double level)
{
    return dual (std::vector<double> (length, level));
}

/** Level in dB of the harmonic at hz in the last second of a 1.5 s run. */
double harmonicDb (const std::vector<double>& out, double hz)
{
    return test::gainDb (test::toneAmplitude (out, hz, rate, out.size() - 48000));
}

// Small-signal series of the shaped tanh (x + t x^2 - ...): with t = tanh (bias),
// the input a sin wt gives a 2nd harmonic of t a^2 / 2 and a 3rd of (1/3 - t^2) a^3 / 4,
// both divided by the drive gain that the stage is scaled back by.
double secondHarmonicDb (double amplitude, double driveGain, double bias)
{
    return test::gainDb (std::tanh (bias) * driveGain * amplitude * amplitude / 2.0);
}

double thirdHarmonicDb (double amplitude, double driveGain, double bias)
{
    const double t = std::tanh (bias);
    return test::gainDb ((1.0 / 3.0 - t * t) * driveGain * driveGain * std::pow (amplitude, 3.0) / 4.0);
}

//==============================================================================
// Opto: the cell's level is the meter's 20 log10 (1 + cell^2), so the meter
// read on short blocks shows the cell.
double cellFromMeter (double reductionDb) { return std::sqrt (std::max (0.0, std::pow (10.0, reductionDb / 20.0) - 1.0)); }

double optoHarmonicDb (double drive, double harmonic)
{
    OptoModule m;
    m.peakReduction = 0.0; // the cell stays near 0, so the gain stays at 1
    m.emphasis = 0.0;
    m.drive = drive;
    m.prepare (rate);
    auto b = dual (test::sine (72000, 600.0, 0.01, rate));
    m.process (b.data(), 2, b.size());
    return harmonicDb (b.left, 600.0 * harmonic);
}

// The cell is homogeneous (twice the input, twice the level) with the memory
// off, so the cell's ratio with and without emphasis is the shelf's gain.
double optoEmphasisDb (double hz)
{
    auto cellFor = [hz] (double emphasis)
    {
        OptoModule m;
        m.peakReduction = 0.0;
        m.memory = 0.0;
        m.emphasis = emphasis;
        m.prepare (rate);
        auto settle = dual (test::sine (24000, hz, 0.01, rate));
        m.process (settle.data(), 2, settle.size());
        auto b = dual (test::sine (24000, hz, 0.01, rate));
        m.process (b.data(), 2, b.size());
        return cellFromMeter (m.gainReductionDb);
    };
    return test::gainDb (cellFor (100.0) / cellFor (0.0));
}

// A DC input that holds the cell at 1 (6.02 dB) for a while, then silence:
// seconds until the cell has fallen to 1/e. The memory charges while held
// and slows the release.
double optoReleaseSeconds (double memory, double holdSeconds)
{
    OptoModule m;
    m.peakReduction = 40.0;
    m.emphasis = 0.0;
    m.memory = memory;
    m.prepare (rate);
    const double k = 0.9 * std::pow (10.0, 40.0 * 0.45 * 0.05);
    auto hold = constantBlock ((size_t) (holdSeconds * rate), 2.0 / k);
    m.process (hold.data(), 2, hold.size());
    if (std::abs (m.gainReductionDb - 6.0206) > 0.01)
        return -1.0;

    const double belowDb = 20.0 * std::log10 (1.0 + std::exp (-2.0));
    StereoBlock quiet (12);
    for (int n = 0; n < 48000 * 5; n += 12)
    {
        std::fill (quiet.left.begin(), quiet.left.end(), 0.0);
        std::fill (quiet.right.begin(), quiet.right.end(), 0.0);
        m.process (quiet.data(), 2, 12);
        if (m.gainReductionDb < belowDb)
            return n / rate;
    }
    return 99.0;
}

TEST (ModuleSound, Opto)
{
    constexpr double fullDrive = 7.943282347242815;  // 18 dB
    constexpr double halfDrive = 2.8183829312644537; // 9 dB
    runCases ({
        // Drive: 0 to 18 dB into the stage, bias 0 to 0.15.
        {"drive 100, 3rd harmonic", []
         { return optoHarmonicDb (100.0, 3.0); },
         thirdHarmonicDb (0.01, fullDrive, 0.15),
         0.3},
        {"drive 100, 2nd harmonic", []
         { return optoHarmonicDb (100.0, 2.0); },
         secondHarmonicDb (0.01, fullDrive, 0.15),
         0.3},
        {"drive 50, 2nd harmonic", []
         { return optoHarmonicDb (50.0, 2.0); },
         secondHarmonicDb (0.01, halfDrive, 0.075),
         0.3},
        // Emphasis: a 12 dB RBJ high shelf at 2500 Hz, q 0.7.
        {"emphasis at 1250 Hz", []
         { return optoEmphasisDb (1250.0); },
         0.924,
         0.1},
        {"emphasis at 3900 Hz", []
         { return optoEmphasisDb (3900.0); },
         9.977,
         0.1},
        // Release: 60 ms empty, up to 2.5 s as the memory charges (1.2 s) and drains (6 s).
        {"release, memory off", []
         { return optoReleaseSeconds (0.0, 3.0); },
         0.0600,
         0.001},
        {"release after 1.2 s, memory 100", []
         { return optoReleaseSeconds (100.0, 1.2); },
         1.7500,
         0.015},
        {"release after 1.2 s, memory 50", []
         { return optoReleaseSeconds (50.0, 1.2); },
         0.8749,
         0.008},
        {"release after 30 s, memory 100", []
         { return optoReleaseSeconds (100.0, 30.0); },
         2.3836,
         0.01},
    });
}

//==============================================================================
// Harmonics: a 632 Hz tone in the middle of band 2 (crossovers moved to 100 Hz
// and 4 kHz so the other bands hear almost nothing of it).
double harmonicsDb (double drive2, double character, double harmonic)
{
    HarmonicsModule m;
    m.init();
    m.crossoverHz = {100.0, 4000.0, 16000.0};
    m.driveAmount = {0.0, drive2, 0.0, 0.0};
    m.character = character;
    m.reset (rate);
    auto b = dual (test::sine (72000, 632.0, 0.01, rate));
    m.process (b.data(), 2, b.size());
    return harmonicDb (b.left, 632.0 * harmonic);
}

// Band 2's meter against what band 2 adds to the output: the difference of a
// driven run and an undriven one is the share times the band's harmonics, so
// its peak gives the activity the meter must read (-60 dBFS reads 0, 0 dBFS 20).
double harmonicsMeterError()
{
    auto run = [] (double drive, double& activity)
    {
        HarmonicsModule m;
        m.init();
        m.crossoverHz = {100.0, 4000.0, 16000.0};
        m.driveAmount = {0.0, drive, 0.0, 0.0};
        m.character = 50.0;
        m.reset (rate);
        auto b = dual (test::sine (4800, 632.0, 0.3, rate));
        m.process (b.data(), 2, b.size());
        activity = m.bandActivity[1];
        return b.left;
    };
    double driven = 0.0, plain = 0.0;
    const auto a = run (60.0, driven);
    const auto b = run (0.0, plain);
    double peak = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        peak = std::max (peak, std::abs (a[i] - b[i]));
    return driven - (20.0 * std::log10 (peak / 0.9) + 60.0) / 3.0;
}

TEST (ModuleSound, Harmonics)
{
    // Drive d gives a gain of d * 0.3 dB and mixes back d / 100 * 1.5 of what it adds.
    auto gain = [] (double drive)
    { return std::pow (10.0, drive * 0.3 * 0.05); };
    auto share = [] (double drive)
    { return test::gainDb (drive / 100.0 * 1.5); };
    runCases ({
        {"band 2 meter reads what band 2 adds", harmonicsMeterError, 0.0, 0.01},
        {"drive 20, 3rd", []
         { return harmonicsDb (20.0, 0.0, 3.0); },
         share (20.0) + thirdHarmonicDb (0.01, gain (20.0), 0.0),
         0.3},
        {"drive 60, 3rd", []
         { return harmonicsDb (60.0, 0.0, 3.0); },
         share (60.0) + thirdHarmonicDb (0.01, gain (60.0), 0.0),
         0.3},
        {"drive 60, character 0, no 2nd", []
         { return harmonicsDb (60.0, 0.0, 2.0) < -200.0 ? 1.0 : 0.0; },
         1.0,
         0.0},
        // Character c biases every stage by c * 0.6 / 100.
        {"drive 60, character 50, 2nd", []
         { return harmonicsDb (60.0, 50.0, 2.0); },
         share (60.0) + secondHarmonicDb (0.01, gain (60.0), 0.3),
         0.3},
        {"drive 40, character 100, 3rd", []
         { return harmonicsDb (40.0, 100.0, 3.0); },
         share (40.0) + thirdHarmonicDb (0.01, gain (40.0), 0.6),
         0.3},
    });
}

//==============================================================================
// De-ess: the meter is 0.75 times the envelope's level above the threshold;
// with the threshold far down and no range it shows the envelope itself.
DeEssModule openDeEsser (double frequencyHz)
{
    DeEssModule m;
    m.frequencyHz = frequencyHz;
    m.thresholdDb = -80.0;
    m.rangeDb = 1000.0;
    m.prepare (rate);
    return m;
}

// The same 3 kHz tone read by a detector on it and one an octave above: the
// difference is the band-pass skirt at one octave, 6.72 dB at q 1.2.
double deEssSkirtDb()
{
    auto reading = [] (double frequencyHz)
    {
        auto m = openDeEsser (frequencyHz);
        auto b = dual (test::sine (9600, 3000.0, 0.1, rate));
        m.process (b.data(), 2, b.size());
        return m.reductionDb / 0.75;
    };
    return reading (3000.0) - reading (6000.0);
}

// Samples from the onset of a tone on the detector until the envelope
// reaches 1 - 1/e of the tone's peak, one sample per block.
double deEssAttackSamples()
{
    auto m = openDeEsser (6000.0);
    auto tone = test::sine (4800, 6000.0, 0.1, rate);
    const double targetDb = 0.75 * (test::gainDb (0.1 * (1.0 - std::exp (-1.0))) + 80.0);
    for (int n = 0; n < (int) tone.size(); ++n)
    {
        double l = tone[(size_t) n], r = l;
        double* ptr[2] = {&l, &r};
        m.process (ptr, 2, 1);
        if (m.reductionDb >= targetDb)
            return n;
    }
    return -1.0;
}

// Seconds from the end of a tone until the envelope has fallen to 1/e.
double deEssReleaseSeconds()
{
    auto m = openDeEsser (6000.0);
    auto b = dual (test::sine (4800, 6000.0, 0.1, rate));
    m.process (b.data(), 2, 4788);
    m.process (b.from (4788).data(), 2, 12);
    const double lastDb = m.reductionDb;
    StereoBlock quiet (12);
    for (int n = 0; n < 48000; n += 12)
    {
        std::fill (quiet.left.begin(), quiet.left.end(), 0.0);
        std::fill (quiet.right.begin(), quiet.right.end(), 0.0);
        m.process (quiet.data(), 2, 12);
        if (m.reductionDb < lastDb - 0.75 * 20.0 / std::log (10.0))
            return n / rate;
    }
    return -1.0;
}

TEST (ModuleSound, DeEss)
{
    runCases ({
        {"detector skirt an octave down", deEssSkirtDb, 6.718, 0.15},
        {"attack, 0.3 ms", deEssAttackSamples, 34.0, 1.0},
        {"release, 60 ms", deEssReleaseSeconds, 0.0600, 0.001},
    });
}

//==============================================================================
// Compressor: every meter read per sample while a DC staircase plays.
struct CompRun
{
    std::vector<double> lift, compression;
};

CompRun runComp (const std::vector<double>& levels, double amount, double energy)
{
    CompModule m;
    m.amount = amount;
    m.energy = energy;
    m.gateDb = -100.0;
    m.prepare (rate);
    CompRun run;
    for (double level : levels)
    {
        double l = level, r = -level;
        double* ptr[2] = {&l, &r};
        m.process (ptr, 2, 1);
        run.lift.push_back (m.liftDb);
        run.compression.push_back (m.compressionDb);
    }
    return run;
}

std::vector<double> staircase (std::initializer_list<std::pair<double, int>> steps)
{
    std::vector<double> v;
    for (auto [level, samples] : steps)
        v.insert (v.end(), (size_t) samples, level);
    return v;
}

int firstIndex (const std::vector<double>& v, size_t from, const std::function<bool (double)>& when)
{
    for (size_t i = from; i < v.size(); ++i)
        if (when (v[i]))
            return (int) i;
    return -1;
}

size_t peakIndex (const std::vector<double>& v, size_t from)
{
    return (size_t) (std::max_element (v.begin() + (long) from, v.end()) - v.begin());
}

TEST (ModuleSound, Compressor)
{
    // Level envelope: 0.5 after silence at amount 50 (threshold -20 dB, 4:1)
    // reaches 1 - 1/e (-10 dB, 7.5 dB of reduction) in 3 ms, and falls to 1/e
    // (3.97 dB of reduction) in the release time.
    auto levelAttack = []
    { return (double) firstIndex (runComp (staircase ({{0.5, 480}}), 50.0, 0.0).compression, 0, [] (double c)
                                  { return c >= 7.5; }); };
    auto levelRelease = []
    {
        auto run = runComp (staircase ({{0.5, 9600}, {0.0, 9600}}), 50.0, 0.0);
        const double oneOverE = 0.75 * (test::gainDb (0.5 / std::exp (1.0)) + 20.0);
        return (firstIndex (run.compression, 9600, [oneOverE] (double c)
                            { return c < oneOverE; })
                - 9600)
               / rate;
    };

    // Lift after a 6 dB step over a settled floor: the fast envelope (0.5 ms)
    // gets there first, 0.6 of the difference is the lift, and it fades as
    // the slow envelope (25 ms) follows.
    const auto step = runComp (staircase ({{0.1, 48000}, {0.2, 4800}}), 0.0, 100.0).lift;
    const size_t stepPeak = peakIndex (step, 48000);
    // A 1 ms burst of 12 dB: the lift fades with the fast release (30 ms).
    const auto burst = runComp (staircase ({{0.1, 48000}, {0.4, 48}, {0.1, 4800}}), 0.0, 100.0).lift;
    const size_t burstPeak = peakIndex (burst, 48000);
    // 100 ms down 6 dB, then back: the slow envelope fell with its 250 ms release.
    const auto gap = runComp (staircase ({{0.2, 48000}, {0.1, 4800}, {0.2, 4800}}), 0.0, 100.0).lift;

    // Total gain smoothing: a gate opened on a steady -40 dB level (target
    // -20 dB) reaches 1 - 1/e of it in 2 ms.
    auto smoothing = []
    {
        CompModule m;
        m.amount = 0.0;
        m.energy = 0.0;
        m.gateDb = -100.0;
        m.prepare (rate);
        auto settle = constantBlock (9600, 0.01);
        m.process (settle.data(), 2, settle.size());
        const double before = settle.left.back();
        m.gateDb = -30.0;
        auto b = constantBlock (960, 0.01);
        m.process (b.data(), 2, b.size());
        for (size_t n = 0; n < b.left.size(); ++n)
            if (test::gainDb (b.left[n] / before) <= -20.0 * (1.0 - std::exp (-1.0)))
                return (double) n;
        return -1.0;
    };

    runCases ({
        {"gain smoothing, samples", smoothing, 96.0, 2.0},
        {"level attack, samples", levelAttack, 144.0, 1.0},
        {"level release, 120 ms", levelRelease, 0.1200, 0.0005},
        {"lift after a 6 dB step", [&]
         { return step[stepPeak]; },
         3.193,
         0.01},
        {"lift peak, samples after the step", [&]
         { return (double) stepPeak - 48000.0; },
         80.0,
         2.0},
        {"lift fades to 1.06 dB", [&]
         { return (firstIndex (step, stepPeak, [] (double l)
                               { return l < 1.06; })
                   - 48000)
                  / rate; },
         0.02498,
         0.0005},
        {"lift of a 12 dB burst", [&]
         { return burst[burstPeak]; },
         6.087,
         0.02},
        {"burst lift falls to 1/e", [&]
         { return (firstIndex (burst, burstPeak, [&] (double l)
                               { return l < burst[burstPeak] / std::exp (1.0); })
                   - 48048)
                  / rate; },
         0.03967,
         0.0008},
        {"lift after a 100 ms dip", [&]
         { return *std::max_element (gap.begin() + 52800, gap.end()); },
         0.8249,
         0.02},
    });
}

} // namespace
} // namespace orvane

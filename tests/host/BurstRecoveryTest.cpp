// Absurd but finite input, as a broken plug-in upstream or a 64-bit host's
// overflow delivers it: every effect bounds what it puts out and is back to
// its normal output within a second of normal input.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{
using orvane::TestHost;

constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int burstStart = 96000; // after two seconds of normal signal
constexpr double sineHz = 1000.0;
constexpr double sineGain = 0.31622776601683794; // -10 dBFS

const char* const effects[] = {"Wendro", "Nubrel", "Krevin", "Doskel", "Pirrow", "Lunvik", "Marnet", "Hobrin", "Yarrel", "Jaskow", "Vorrin"};

struct Burst
{
    const char* name;
    int length;       // samples written over the sine from burstStart
    double amplitude; // of every burst sample
    bool alternating; // signs in an irregular pattern, else all the same
    bool doublePrecision;
};

const Burst bursts[] = {
    {"one 1e30 sample", 1, 1.0e30, false, false},
    {"ten blocks of +-1e10", 10 * block, 1.0e10, true, false},
    {"one block of -FLT_MAX", block, -FLT_MAX, false, false},
    {"100 ms of +1e5 DC", 4800, 1.0e5, false, false},
    {"ten blocks of +-1000", 10 * block, 1000.0, true, false},
    {"one 1e300 sample, 64-bit", 1, 1.0e300, false, true},
    {"ten blocks of +-1e200, 64-bit", 10 * block, 1.0e200, true, true},
};

/** A -10 dBFS sine over -20 dBFS noise in stereo (noise, so that a noise
    suppressor has something to learn), with the burst written over it. */
juce::AudioBuffer<double> sineWith (int length, const Burst* burst)
{
    juce::AudioBuffer<double> audio (2, length);
    juce::Random random (0x0b0b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, sineGain * std::sin (2.0 * juce::MathConstants<double>::pi * sineHz * i / rate) + 0.1 * (random.nextDouble() * 2.0 - 1.0) * 1.7320508);

    if (burst != nullptr)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < burst->length; ++i)
                audio.setSample (ch, burstStart + i, burst->alternating && (i * 7 + ch * 3) % 5 < 2 ? -burst->amplitude : burst->amplitude);

    return audio;
}

/** Runs the signal through the plug-in in the burst's precision. */
juce::AudioBuffer<double> run (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<double>& input, bool doublePrecision)
{
    TestHost::prepare (plugin, rate, block, doublePrecision);
    juce::AudioBuffer<double> out;

    if (doublePrecision)
    {
        out.makeCopyOf (input);
        TestHost::processInBlocks (plugin, out, block);
    }
    else
    {
        juce::AudioBuffer<float> narrow;
        narrow.makeCopyOf (input);
        TestHost::processInBlocks (plugin, narrow, block);
        out.makeCopyOf (narrow);
    }

    return out;
}

double rms (const juce::AudioBuffer<double>& a, int ch, int start, int n)
{
    double sum = 0.0;
    for (int i = start; i < start + n; ++i)
        sum += a.getSample (ch, i) * a.getSample (ch, i);
    return std::sqrt (sum / n);
}

} // namespace

TEST (BurstRecovery, EveryEffectIsBoundedAndBackWithinASecond)
{
    TestHost host;
    const int length = burstStart + 10 * block + (int) (2.0 * rate);

    for (const auto* name : effects)
    {
        // The same instance plays the plain sine first, then the burst: the
        // plain run is what "normal" is, state and latency included.
        auto plugin = host.load (name, rate, block);
        ASSERT_NE (plugin, nullptr) << name;

        for (const auto& burst : bursts)
        {
            SCOPED_TRACE (juce::String (name) + ", " + burst.name);
            plugin->reset();
            const auto normal = run (*plugin, sineWith (length, nullptr), burst.doublePrecision);
            plugin->reset();
            const auto hit = run (*plugin, sineWith (length, &burst), burst.doublePrecision);

            double largest = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto y = hit.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (y)) << "sample " << i;
                    largest = std::max (largest, std::abs (y));
                }
            EXPECT_LE (largest, 100.0); // +40 dBFS

            // One second after the burst ends, a quarter second of output
            // must match the plain run's.
            const int from = burstStart + burst.length + (int) rate;
            const int n = (int) (0.25 * rate);
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto expected = rms (normal, ch, from, n);
                ASSERT_GT (expected, 0.01) << "channel " << ch;
                juce::AudioBuffer<double> difference;
                difference.makeCopyOf (hit);
                difference.addFrom (ch, 0, normal, ch, 0, length, -1.0);
                const auto errorDb = 20.0 * std::log10 (rms (difference, ch, from, n) / expected + 1.0e-30);
                const auto levelDb = 20.0 * std::log10 (rms (hit, ch, from, n) / expected + 1.0e-30);
                EXPECT_LT (std::abs (levelDb), 0.5) << "channel " << ch;
                EXPECT_LT (errorDb, -20.0) << "channel " << ch;
            }
        }
    }
}

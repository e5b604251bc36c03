// Prints what each built plug-in costs when a host drives it: 48 kHz stereo,
// 512-sample blocks, 60 s of pink noise with drum-like transients.
//   orvane_bench_plugins [--runs N] [Class ...]
#include "TestHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int seconds = 60;

/** Pink noise near -20 dBFS RMS with a decaying burst every 375 ms. */
juce::AudioBuffer<float> makeSignal()
{
    const int length = (int) sampleRate * seconds;
    juce::AudioBuffer<float> signal (2, length);
    // One generator with a fixed seed runs on through both channels, so repeated calls give the
    // same signal while left and right carry different noise.
    juce::Random random (0x0a3b);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Paul Kellet's economy pink filter.
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        auto* out = signal.getWritePointer (ch);
        double burst = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double white = random.nextDouble() * 2.0 - 1.0;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            const double pink = (b0 + b1 + b2 + white * 0.1848) * 0.05;
            // A burst restarts at 0.8 rather than adding to the last one. By then 18000 steps of
            // 0.9995 have shrunk it by about e^-9, to roughly 0.0001.
            if (i % 18000 == 0)
                burst = 0.8;
            burst *= 0.9995;
            out[i] = (float) (pink + burst * white);
        }
    }
    return signal;
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the host and the plug-ins that rely on
    // JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    int runs = 5;
    juce::StringArray only;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // The bound on i + 1 protects the argv[++i] read. A count below 1 becomes 1, so times
        // below is not empty when it is summarised.
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max (1, juce::String (argv[++i]).getIntValue());
        else
            only.add (arg);
    }

    const auto signal = makeSignal();
    const double audioSeconds = signal.getNumSamples() / sampleRate;
    orvane::TestHost host;
    const auto bundles = orvane::TestHost::builtBundles();
    if (bundles.isEmpty())
    {
        std::printf ("no bundles in %s\n", ORVANE_VST3_DIR);
        return 1;
    }

    std::printf ("%d s of 48 kHz stereo in %d-sample blocks, %d runs; ns per sample frame\n", seconds, blockSize, runs);
    std::printf ("%-10s %12s %12s %10s %10s\n", "plug-in", "x RT (min)", "x RT (med)", "ns (min)", "ns (med)");
    int failures = 0;
    for (const auto& bundle : bundles)
    {
        // A bundle named ORVANE Foo is listed as Foo, and names on the command line must match
        // that part exactly, including case.
        const auto name = bundle.getFileNameWithoutExtension().fromFirstOccurrenceOf ("ORVANE ", false, false);
        if (!only.isEmpty() && !only.contains (name))
            continue;
        juce::String error;
        auto plugin = host.load (bundle, sampleRate, blockSize, &error);
        if (plugin == nullptr)
        {
            std::printf ("%-10s failed to load: %s\n", name.toRawUTF8(), error.toRawUTF8());
            // A plug-in that fails to load does not stop the others; it is counted so that the
            // exit code becomes 1.
            ++failures;
            continue;
        }

        juce::AudioBuffer<float> work (2, signal.getNumSamples());
        std::vector<double> times;
        for (int run = 0; run < runs + 1; ++run)
        {
            // Processing writes to the work buffer, so each run starts from a new copy and a reset
            // plug-in, both done before the clock starts.
            work.makeCopyOf (signal, true);
            plugin->reset();
            const auto start = std::chrono::steady_clock::now();
            orvane::TestHost::processInBlocks (*plugin, work, blockSize);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (run > 0) // the first run warms caches and lazy set-up
                times.push_back (took.count());
        }
        const double fastest = *std::min_element (times.begin(), times.end());
        const double typical = median (times);
        const double frames = signal.getNumSamples();
        // A 0.6 s run over 60 s of audio is 100 times real time, and 0.6e9 / 2880000 frames is
        // about 208 ns per frame. The minimum column uses the shortest time, so it holds the
        // highest speed.
        std::printf ("%-10s %12.1f %12.1f %10.1f %10.1f\n", name.toRawUTF8(), audioSeconds / fastest, audioSeconds / typical, fastest * 1e9 / frames, typical * 1e9 / frames);
        std::fflush (stdout);
    }
    return failures == 0 ? 0 : 1;
}

// Times the key finder's file analysis on a rendered 3-minute 44.1 kHz stereo
// WAV, and the detection engine alone on the same audio in memory. Reports
// times real time (audio seconds per second of processing), min and median.
//
//   orvane_bench_keyfinder [runs]

#include "FileAnalysis.h"
#include "KeyDetector.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double seconds = 180.0;

std::vector<float> renderProgression (int numSamples, int channel)
{
    // C, F, G, C, a few seconds each, with a little noise, so frames have
    // a realistic number of peaks.
    const double chords[4][4] = {{48, 60, 64, 67}, {41, 57, 60, 65}, {43, 55, 59, 62}, {48, 55, 64, 67}};
    std::vector<float> out ((size_t) numSamples);
    juce::Random random (1234 + channel);
    const int chordLength = (int) (2.5 * sampleRate);
    for (int n = 0; n < numSamples; ++n)
    {
        // A chord lasts 110250 samples, so n = 441000 gives index 4, which wraps to the first
        // chord: the pattern repeats every 10 s.
        const auto& chord = chords[(n / chordLength) % 4];
        double sum = 0.0;
        for (double note : chord)
        {
            const double hz = 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
            sum += std::sin (6.283185307179586 * hz * n / sampleRate) + 0.3 * std::sin (6.283185307179586 * 2.0 * hz * n / sampleRate);
        }
        out[(size_t) n] = (float) (0.1 * sum + 0.01 * (random.nextDouble() - 0.5));
    }
    return out;
}

// Takes a copy so the sort leaves the caller's run order alone. The list must not be empty; main
// ensures this with at least one run. An even count averages the middle pair: 1, 2, 4, 9 gives 3.
double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void report (const char* what, const std::vector<double>& timesRealTime)
{
    std::printf ("%-44s %8.1fx min %8.1fx median (%zu runs)\n",
                 what,
                 *std::min_element (timesRealTime.begin(), timesRealTime.end()),
                 median (timesRealTime),
                 timesRealTime.size());
}
} // namespace

int main (int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1.
    const int runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 7;
    const int numSamples = (int) (seconds * sampleRate);

    const auto left = renderProgression (numSamples, 0);
    const auto right = renderProgression (numSamples, 1);

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("orvane-bench-keyfinder-" + juce::String (juce::Time::currentTimeMillis()) + ".wav");
    {
        // Leaving this scope destroys the writer, which completes the WAV header, before an
        // analysis opens the file.
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        // The pointer is only lent here: if creating the writer fails, stream still owns the file
        // stream. On success the writer owns it, hence the release below, without which it would
        // be deleted twice.
        std::unique_ptr<juce::AudioFormatWriter> writer (stream != nullptr ? wav.createWriterFor (stream.get(), sampleRate, 2, 16, {}, 0) : nullptr);
        if (writer == nullptr)
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        stream.release();
        const float* channels[] = {left.data(), right.data()};
        writer->writeFromFloatArrays (channels, 2, numSamples);
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> fileTimes, engineTimes;
    juce::String key;

    for (int run = 0; run < runs; ++run)
    {
        // Built anew for each run outside the timed span; the clock covers starting the thread,
        // its work and its exit.
        orvane::FileAnalysis analysis (file, 0.5, 50.0, 2100.0);
        const auto start = Clock::now();
        analysis.startThread();
        analysis.waitForThreadToExit (-1);
        const double elapsed = std::chrono::duration<double> (Clock::now() - start).count();
        // A 2 s run gives 180 / 2 = 90 times real time, so the minimum that report prints is the
        // slowest run.
        fileTimes.push_back (seconds / elapsed);

        const auto result = analysis.getResult();
        // Guards ranking[0] below; this early exit has to remove the temporary file itself.
        if (analysis.failed.load() || result.ranking.empty())
        {
            std::fprintf (stderr, "the analysis failed\n");
            file.deleteFile();
            return 1;
        }
        key = orvane::keyName (result.ranking[0]);
    }

    std::vector<float> mono ((size_t) numSamples);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (left[i] + right[i]);

    for (int run = 0; run < runs; ++run)
    {
        auto detector = std::make_unique<orvane::KeyDetector>();
        detector->prepare (sampleRate);
        const auto start = Clock::now();
        // The final block is short: 7938000 samples make 15503 full blocks and one of 464.
        for (int offset = 0; offset < numSamples; offset += 512)
            detector->pushSamples (mono.data() + offset, std::min (512, numSamples - offset));
        const double elapsed = std::chrono::duration<double> (Clock::now() - start).count();
        engineTimes.push_back (seconds / elapsed);
    }

    file.deleteFile();

    std::printf ("key finder, 3-minute 44.1 kHz stereo file (found %s)\n", key.toRawUTF8());
    report ("  file analysis (decode, mix, detect, rank)", fileTimes);
    report ("  detection engine alone (512-sample blocks)", engineTimes);
    return 0;
}

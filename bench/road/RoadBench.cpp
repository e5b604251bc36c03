// Prints the audio road's own cost per stereo frame: an OrvaneProcessor whose
// processDsp does nothing, driven in-process (no VST3 wrapper) at 512- and
// 32-sample blocks in both precisions, medians over rounds.
//   orvane_bench_road [--rounds N] [--seconds S]
#include "OrvaneProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Built on the first call and kept until the program ends, so the reference holds for every
// processor made here.
const orvane::PluginSpec& nullSpec()
{
    static const orvane::PluginSpec spec = []
    {
        orvane::PluginSpec s;
        s.displayName = "ROAD";
        s.slug = "road";
        // A single parameter, so that handling parameters adds little to the measured cost.
        s.params = {orvane::makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 0, 1)};
        return s;
    }();
    return spec;
}

/** The road alone: the DSP leaves the work buffer as it is. */
class NullProcessor : public orvane::OrvaneProcessor
{
public:
    NullProcessor()
        : OrvaneProcessor (nullSpec())
    {
    }
    void prepareDsp (double, int) override {}
    void processDsp (double* const*, int, int) override {}
};

// Takes the upper middle for an even count: of 200 values the 101st smallest, of 9 the fifth. The
// list must not be empty.
double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// The buffer is processed in place, so the caller has to refill it before each run. Sample selects
// the processBlock overload and must match the precision set on p.
template <typename Sample>
double nsPerFrame (NullProcessor& p, juce::AudioBuffer<Sample>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    const auto start = Clock::now();
    // Runs full blocks only, so each call gets exactly the size given to prepareToPlay; a shorter
    // rest is left alone. 480000 frames make 937 blocks of 512 or 15000 of 32.
    for (int pos = 0; pos + blockSize <= audio.getNumSamples(); pos += blockSize)
    {
        // Refers to the samples without copying them, so the loop adds little of its own to the
        // time.
        juce::AudioBuffer<Sample> block (audio.getArrayOfWritePointers(), 2, pos, blockSize);
        p.processBlock (block, midi);
    }
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    return took.count() / audio.getNumSamples();
}

template <typename Sample>
juce::AudioBuffer<Sample> noise (int length)
{
    juce::AudioBuffer<Sample> audio (2, length);
    // The fixed seed gives both precisions the same noise, drawn as float from -0.25 up to 0.25
    // and then converted.
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, (Sample) (random.nextFloat() * 0.5f - 0.25f));
    return audio;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int rounds = 9;
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max (1.0, juce::String (argv[++i]).getDoubleValue());
    }

    const int length = (int) (48000.0 * seconds);
    const auto source32 = noise<float> (length);
    const auto source64 = noise<double> (length);
    // Working copies; the sources stay untouched and refill them before each run.
    auto audio32 = source32;
    auto audio64 = source64;

    // Holds its processor by value. A JUCE processor can't be copied or moved, so the cases are
    // kept through unique_ptr.
    struct Case
    {
        int blockSize;
        bool dbl;
        NullProcessor processor;
        std::vector<double> ns;
    };
    std::vector<std::unique_ptr<Case>> cases;
    for (const int block : {512, 32})
        for (const bool dbl : {false, true})
        {
            auto c = std::make_unique<Case>();
            c->blockSize = block;
            c->dbl = dbl;
            // The precision has to be set before prepareToPlay, which may size its buffers by it.
            c->processor.setProcessingPrecision (dbl ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
            c->processor.prepareToPlay (48000.0, block);
            cases.push_back (std::move (c));
        }

    // One round more than asked for: the first warms caches and is thrown away. Each round visits
    // all four cases, so a disturbance doesn't fall on one alone.
    for (int round = 0; round <= rounds; ++round)
        for (auto& c : cases)
        {
            double ns;
            if (c->dbl)
            {
                // Refills before nsPerFrame starts its clock, reusing the storage, so the copy
                // isn't timed.
                audio64.makeCopyOf (source64, true);
                ns = nsPerFrame (c->processor, audio64, c->blockSize);
            }
            else
            {
                audio32.makeCopyOf (source32, true);
                ns = nsPerFrame (c->processor, audio32, c->blockSize);
            }
            if (round > 0)
                c->ns.push_back (ns);
        }

    std::printf ("Audio road alone (no DSP, no wrapper): %.0f s of 48 kHz stereo, %d rounds; ns per frame, best / median\n", seconds, rounds);
    // At least one round is counted, so neither the minimum nor the median meets an empty list.
    for (const auto& c : cases)
        std::printf ("  %3d samples %s  %6.2f / %6.2f\n", c->blockSize, c->dbl ? "64-bit" : "32-bit", *std::min_element (c->ns.begin(), c->ns.end()), median (c->ns));

    // Creation and prepare of the processor base alone, in-process.
    std::vector<std::unique_ptr<NullProcessor>> made;
    std::vector<double> createUs, prepareUs;
    // Construction and preparation are timed apart by the middle time stamp.
    for (int i = 0; i < 200; ++i)
    {
        const auto start = Clock::now();
        auto p = std::make_unique<NullProcessor>();
        const auto built = Clock::now();
        p->prepareToPlay (48000.0, 512);
        const auto prepared = Clock::now();
        createUs.push_back (std::chrono::duration<double, std::micro> (built - start).count());
        prepareUs.push_back (std::chrono::duration<double, std::micro> (prepared - built).count());
        // Keeps all 200 alive until the end, so no destructor runs between the timings and no
        // processor reuses the memory of an earlier one.
        made.push_back (std::move (p));
    }
    std::printf ("Processor base, in-process: construct %.1f us, prepare %.1f us (medians of 200)\n", median (createUs), median (prepareUs));
    return 0;
}

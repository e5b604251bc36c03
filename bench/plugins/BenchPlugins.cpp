// Prints what each built plug-in costs when a host drives it through JUCE's
// VST3 hosting: ns per stereo frame at 48 kHz for 512- and 32-sample blocks in
// the 32- and 64-bit road, at defaults and in working settings, medians over
// interleaved rounds; the plug-in alone, its VST3 process called directly as
// a lean host calls it (lilv calls the peers so); then memory and creation
// time per instance.
//   orvane_bench_plugins [--rounds N] [--seconds S] [--instances N]
//                        [--block 32|512] [--no-process] [--no-memory] [Class ...]
#include "BenchSupport.h"
#include "DirectProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#if JUCE_LINUX
#include <malloc.h>
#include <unistd.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double benchRate = 48000.0;

using orvane::bench::makeSignal;

// Sorts its own copy, so the caller's rounds keep their order. An even count averages the middle
// two: 1, 2, 4, 9 gives 3. The list must hold at least one value.
double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/** A named set of parameter texts applied over the defaults. */
struct Setting
{
    // The class name is what the host loads by; name is only the label in the tables.
    juce::String className, name;
    orvane::bench::Values values;
};

/** Every effect at its defaults, and the working settings where the defaults
    leave parts of the DSP idle.
*/
std::vector<Setting> settingsFor (const juce::String& className)
{
    // Empty values leave the loaded defaults untouched.
    std::vector<Setting> settings{{className, "defaults", {}}};
    if (auto working = orvane::bench::workingValues (className); !working.empty())
        settings.push_back ({className, className == "Pirrow" ? "six bands" : "all bands", std::move (working)});
    return settings;
}

using orvane::bench::classOf;

/** One plug-in instance with one setting, block size and precision. */
struct Case
{
    // Points into the settings list of runProcessing, and find compares it by address, so that
    // list must not grow or move while cases exist.
    const Setting* setting;
    int blockSize;
    bool doublePrecision;
    // Set only together with doublePrecision false; find needs both flags to tell this case from
    // the hosted 32-bit one.
    bool direct; ///< its own process called past JUCE's hosting (32-bit)
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    // One figure per counted round; the warm-up round adds none.
    std::vector<double> nsPerFrame;
};

// Times one pass over the signal through JUCE's hosting. Sample must match the precision the case
// was prepared in.
template <typename Sample>
double timeRun (Case& c, const juce::AudioBuffer<Sample>& signal, juce::AudioBuffer<Sample>& work)
{
    // Processing overwrites the buffer, so each run starts from a new copy. The true keeps storage
    // that is already large enough, and both the copy and the reset stay outside the clock.
    work.makeCopyOf (signal, true);
    c.plugin->reset();
    const auto start = Clock::now();
    orvane::TestHost::processInBlocks (*c.plugin, work, c.blockSize);
    const std::chrono::duration<double> took = Clock::now() - start;
    // Seconds to ns per frame: 0.048 s for 480000 frames is 100 ns.
    return took.count() * 1e9 / signal.getNumSamples();
}

/** In place, block by block, through the plug-in's own process. */
double timeDirect (Case& c, const juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>& work)
{
    work.makeCopyOf (signal, true);
    c.plugin->reset();
    // Built before the clock starts, so setting up the direct call is not part of the figure.
    orvane::test::DirectProcess<float> direct (*c.plugin);
    // Without a processor to call, the case records 0.0, which shows up in the table as a zero.
    if (direct.processor == nullptr)
        return 0.0;
    auto* const* channels = work.getArrayOfWritePointers();
    const auto length = work.getNumSamples();
    const auto start = Clock::now();
    for (int pos = 0; pos < length; pos += c.blockSize)
    {
        // The same pointers serve as input and output, which makes the call in place. The last
        // block may be short: 480000 frames at 512 end with one of 256.
        float* block[] = {channels[0] + pos, channels[1] + pos};
        direct.process (block, block, std::min (c.blockSize, length - pos));
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    return took.count() * 1e9 / length;
}

// Loads every case first, then times them all in rounds, then prints both tables from the
// collected figures. Returns the number of cases that failed to load.
int runProcessing (const juce::Array<juce::File>& bundles, int rounds, double seconds, int onlyBlock)
{
    // Declared before the cases, so it is destroyed after the plug-ins it loaded.
    orvane::TestHost host;
    const auto signal = makeSignal (benchRate, seconds);
    // Widened from the float signal, so both precisions process the same values.
    juce::AudioBuffer<double> signal64;
    signal64.makeCopyOf (signal);
    juce::AudioBuffer<float> work;
    juce::AudioBuffer<double> work64;

    // Filled completely before the first case is made, because cases keep pointers to its
    // elements.
    std::vector<Setting> settings;
    for (const auto& bundle : bundles)
        for (auto& s : settingsFor (classOf (bundle)))
            settings.push_back (std::move (s));

    std::vector<Case> cases;
    int failures = 0;
    for (const auto& setting : settings)
    {
        for (const int blockSize : {512, 32})
        {
            // Zero stands for both block sizes.
            if (onlyBlock != 0 && blockSize != onlyBlock)
                continue;
            // Pairs of precision and direct call: hosted 32-bit, hosted 64-bit, direct 32-bit.
            // Each gets an instance of its own, prepared for exactly that use.
            for (const auto& [dbl, direct] : {std::pair{false, false}, {true, false}, {false, true}})
            {
                juce::String error;
                auto plugin = host.load (setting.className, benchRate, blockSize, &error);
                if (plugin == nullptr)
                {
                    std::printf ("%-10s failed to load: %s\n", setting.className.toRawUTF8(), error.toRawUTF8());
                    ++failures;
                    // A failed load leaves a gap: find returns null for it and its cell prints
                    // zeros.
                    continue;
                }
                orvane::bench::applyValues (*plugin, setting.values);
                orvane::TestHost::prepare (*plugin, benchRate, blockSize, dbl);
                cases.push_back ({&setting, blockSize, dbl, direct, std::move (plugin), {}});
            }
        }
    }

    // Rounds interleave every case, so a noisy moment on the shared machine
    // spreads over all of them; the first round only warms up.
    for (int round = 0; round <= rounds; ++round)
    {
        // With --rounds 5 there are six passes over all cases, and five figures per case are kept.
        for (auto& c : cases)
        {
            // direct has to be tested first, since a direct case would otherwise fall through to
            // the hosted 32-bit run.
            const auto ns = c.direct            ? timeDirect (c, signal, work)
                            : c.doublePrecision ? timeRun (c, signal64, work64)
                                                : timeRun (c, signal, work);
            if (round > 0)
                c.nsPerFrame.push_back (ns);
        }
    }

    // Compares settings by address, so callers must pass an element of settings itself and not a
    // copy.
    const auto find = [&] (const Setting* s, int block, bool dbl, bool direct = false) -> const Case*
    {
        for (const auto& c : cases)
            if (c.setting == s && c.blockSize == block && c.doublePrecision == dbl && c.direct == direct)
                return &c;
        return nullptr;
    };
    const auto med = [] (const Case* c)
    { return c == nullptr ? 0.0 : median (c->nsPerFrame); };
    // The fastest round is the one least disturbed by other work on the machine; the median beside
    // it shows the usual cost.
    const auto best = [] (const Case* c)
    { return c == nullptr ? 0.0 : *std::min_element (c->nsPerFrame.begin(), c->nsPerFrame.end()); };
    // 6 + 3 + 6 characters fill the 15 wide columns of the header, as long as the figures fit.
    const auto cell = [&] (const Case* c)
    { return juce::String::formatted ("%6.1f / %6.1f", best (c), med (c)); };

    std::printf ("Processing: %.0f s of 48 kHz stereo, %d interleaved rounds; ns per frame, best / median\n", seconds, rounds);
    std::printf ("%-10s %-10s %15s %15s %15s %15s %9s %9s\n", "plug-in", "setting", "512 32-bit", "512 64-bit", "32 32-bit", "32 64-bit", "32/512", "64/32bit");
    for (const auto& s : settings)
    {
        const auto* f512 = find (&s, 512, false);
        const auto* d512 = find (&s, 512, true);
        const auto* f32 = find (&s, 32, false);
        const auto* d32 = find (&s, 32, true);
        // The ratios use medians: 130 ns at 32 samples against 100 ns at 512 prints 1.30. A
        // 32-sample run makes 16 times as many calls, so fixed work per block raises the first
        // ratio.
        std::printf ("%-10s %-10s %s %s %s %s %9.2f %9.2f\n",
                     s.className.toRawUTF8(),
                     s.name.toRawUTF8(),
                     cell (f512).toRawUTF8(),
                     cell (d512).toRawUTF8(),
                     cell (f32).toRawUTF8(),
                     cell (d32).toRawUTF8(),
                     med (f32) / med (f512),
                     med (d512) / med (f512));
    }

    std::printf ("\nThe plug-in alone: its VST3 process called directly, in place, 32-bit, no parameter\n"
                 "changes, events or transport (what JUCE's hosting adds per block is not in it)\n");
    std::printf ("%-10s %-10s %15s %15s %9s\n", "plug-in", "setting", "512", "32", "32/512");
    for (const auto& s : settings)
    {
        const auto* a512 = find (&s, 512, false, true);
        const auto* a32 = find (&s, 32, false, true);
        std::printf ("%-10s %-10s %s %s %9.2f\n",
                     s.className.toRawUTF8(),
                     s.name.toRawUTF8(),
                     cell (a512).toRawUTF8(),
                     cell (a32).toRawUTF8(),
                     med (a32) / med (a512));
    }
    std::fflush (stdout);
    return failures;
}

/** Resident memory of this process in bytes. */
double residentBytes()
{
#if JUCE_LINUX
    // The first two fields of statm are total and resident size in pages, hence the page size
    // factor. If the file can't be read or parsed, the result is 0.
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        long size = 0, resident = 0;
        const auto read = std::fscanf (f, "%ld %ld", &size, &resident);
        std::fclose (f);
        if (read == 2)
            return (double) resident * (double) sysconf (_SC_PAGESIZE);
    }
#endif
    return 0.0;
}

/** Bytes the heap has handed out (small blocks and mapped ones). */
double heapBytes()
{
#if JUCE_LINUX && defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    // mallinfo2 came with glibc 2.33; the older mallinfo counts in int, which wraps for large
    // heaps. Large buffers are mapped apart from the arenas, so both fields are needed.
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
#else
    return 0.0;
#endif
}

void trimHeap()
{
#if JUCE_LINUX && defined(__GLIBC__)
    // Gives free heap pages back to the system. Otherwise new instances could settle in pages that
    // are already resident, and the growth would look too small.
    malloc_trim (0);
#endif
}

// Measures growth over many live instances and divides by their number, which evens out page
// rounding. Returns the number of bundle and rate steps that gave no figures.
int runInstances (const juce::Array<juce::File>& bundles, int count)
{
    juce::AudioPluginFormatManager formats;
    // The manager takes ownership of the format.
    formats.addFormat (new juce::VST3PluginFormat());
    orvane::TestHost host;
    constexpr int blockSize = 512;
    int failures = 0;

    std::printf ("\nInstances: %d per class, each created, prepared and run for 1 s of noise; per instance\n", count);
    std::printf ("%-10s %8s %14s %14s %10s %10s %10s\n", "plug-in", "rate", "resident KiB", "heap KiB", "create ms", "prep ms", "both ms");

    for (const auto& bundle : bundles)
    {
        const auto name = classOf (bundle);
        // Described once per bundle, outside the clock, so creation times hold no scan of the
        // bundle.
        auto found = host.describe (bundle);
        if (found.isEmpty())
        {
            ++failures;
            continue;
        }
        const auto& description = *found[0];

        for (const double rate : {48000.0, 96000.0, 192000.0})
        {
            juce::String error;
            // The first instance loads the module; it is not counted.
            auto warm = formats.createPluginInstance (description, rate, blockSize, error);
            // warm lives to the end of this rate's turn, so the module stays loaded and its
            // one-time cost lies before the baseline.
            if (warm == nullptr)
            {
                ++failures;
                continue;
            }
            orvane::TestHost::prepare (*warm, rate, blockSize);
            const auto signal = makeSignal (rate, 1.0);
            juce::AudioBuffer<float> work;
            // The work buffer and the reserved lists below get their storage before the baseline,
            // so they aren't charged to the instances.
            work.makeCopyOf (signal);
            std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
            std::vector<double> createMs, prepareMs, bothMs;
            instances.reserve ((size_t) count);
            for (auto* v : {&createMs, &prepareMs, &bothMs})
                v->reserve ((size_t) count);

            // Trim first, then read: the baseline has to show the heap after its free pages were
            // returned.
            trimHeap();
            const auto residentBefore = residentBytes();
            const auto heapBefore = heapBytes();
            for (int i = 0; i < count; ++i)
            {
                const auto start = Clock::now();
                auto plugin = formats.createPluginInstance (description, rate, blockSize, error);
                // Stops at the first failure; the averages then cover the instances made so far.
                if (plugin == nullptr)
                    break;
                const auto created = Clock::now();
                orvane::TestHost::prepare (*plugin, rate, blockSize);
                const auto prepared = Clock::now();
                createMs.push_back (std::chrono::duration<double, std::milli> (created - start).count());
                prepareMs.push_back (std::chrono::duration<double, std::milli> (prepared - created).count());
                bothMs.push_back (std::chrono::duration<double, std::milli> (prepared - start).count());
                work.makeCopyOf (signal, true);
                // Runs after the last time stamp, so it adds nothing to the times. It touches the
                // memory that processing uses, which makes those pages resident and so counted.
                orvane::TestHost::processInBlocks (*plugin, work, blockSize);
                // Keeps the instance alive, so that the memory adds up until it is read below.
                instances.push_back (std::move (plugin));
            }
            if (instances.empty())
            {
                ++failures;
                continue;
            }
            // Divides by the instances really made: 64 MiB of growth over 32 of them prints 2048
            // KiB each.
            const auto n = (double) instances.size();
            std::printf ("%-10s %8.0f %14.0f %14.0f %10.3f %10.3f %10.3f\n",
                         name.toRawUTF8(),
                         rate,
                         (residentBytes() - residentBefore) / n / 1024.0,
                         (heapBytes() - heapBefore) / n / 1024.0,
                         median (createMs),
                         median (prepareMs),
                         median (bothMs));
            std::fflush (stdout);
        }
    }
    return failures;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int rounds = 5, instances = 32, onlyBlock = 0;
    double seconds = 10.0;
    bool process = true, memory = true;
    juce::StringArray only;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // At least one round, so that median and best have a figure to work on.
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max (1.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--instances" && i + 1 < argc)
            instances = std::max (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--block" && i + 1 < argc)
            onlyBlock = juce::String (argv[++i]).getIntValue();
        else if (arg == "--no-process")
            process = false;
        else if (arg == "--no-memory")
            memory = false;
        else
            only.add (arg);
    }

    juce::Array<juce::File> bundles;
    // Tamsel stays out even when asked for by name; with no names given all other bundles are
    // taken.
    for (const auto& bundle : orvane::TestHost::builtBundles())
        if (classOf (bundle) != "Tamsel" && (only.isEmpty() || only.contains (classOf (bundle))))
            bundles.add (bundle);
    if (bundles.isEmpty())
    {
        std::printf ("no bundles in %s\n", ORVANE_VST3_DIR);
        return 1;
    }

    int failures = 0;
    if (process)
        failures += runProcessing (bundles, rounds, seconds, onlyBlock);
    if (memory)
        failures += runInstances (bundles, instances);
    // Any failed load or instance step gives 1, though the remaining figures are still printed.
    return failures == 0 ? 0 : 1;
}

// Renders a fixed signal through every built effect bundle and writes each
// output as raw native samples, so two builds can be compared bit for bit.
//   orvane_bitexact --out DIR [--vst3 DIR] [Class ...]     render
//   orvane_bitexact --compare REF NEW                      compare two folders
// Each effect runs at its defaults, in working settings, and under host
// automation that moves every parameter at fixed points, at 512- and
// 37-sample blocks in the 32- and 64-bit roads.
#include "BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Rate used to load and prepare each effect, and the base of the automation grid: a quarter second
// is 48000 / 4 = 12000 frames.
constexpr double renderRate = 48000.0;
constexpr double renderSeconds = 4.0;

/** The bench signal, then a quiet tail and silence, so that gates,
    releases and denormal guards all run. */
juce::AudioBuffer<float> makeSignal()
{
    // 192000 frames: full level up to 144000, 40 dB down up to 168000, then zeros to the end. The
    // generator seeds its noise with a constant, so each run and each build gets the same input.
    const int length = (int) (renderRate * renderSeconds);
    return orvane::bench::makeSignal (renderRate, renderSeconds, length * 3 / 4, length * 7 / 8);
}

// One way to run an effect. The name becomes part of the output file name, so it must be unique
// within a class and stay the same between the builds compared.
struct Setting
{
    juce::String name;
    orvane::bench::Values values;
    bool automate = false;
};

std::vector<Setting> settingsFor (const juce::String& className)
{
    // Empty values make applyValues return at once, so the first two settings leave the effect at
    // its loaded state.
    std::vector<Setting> settings{{"defaults", {}, false}, {"automated", {}, true}};
    if (auto working = orvane::bench::workingValues (className); !working.empty())
        settings.push_back ({"working", std::move (working), false});
    return settings;
}

/** Processes the signal in blocks; under automation every parameter moves to
    a seeded value every quarter second (a few stay put each time). */
template <typename Sample>
void render (juce::AudioPluginInstance& plugin, juce::AudioBuffer<Sample>& audio, int blockSize, bool automate)
{
    const int length = audio.getNumSamples();
    // Without automation one step spans the whole signal, so the loop below runs once.
    const int step = automate ? (int) (renderRate / 4) : length;
    // Seeded afresh for each render: an effect gets the same moves in all four block size and
    // precision combinations. The draws run in parameter order, so adding or reordering parameters
    // changes the values that later ones receive.
    juce::Random random (0x51ed);
    const int numParams = plugin.getParameters().size();
    for (int pos = 0; pos < length; pos += step)
    {
        // The first quarter second plays at the starting values; 192000 frames in steps of 12000
        // give 16 stretches and 15 rounds of moves. A parameter that stays put draws no value,
        // which shifts the sequence for those after it.
        if (automate && pos > 0)
            for (int p = 0; p < numParams; ++p)
                if (random.nextInt (4) != 0)
                    orvane::TestHost::setParameter (plugin, p, random.nextFloat());
        const int n = std::min (step, length - pos);
        // Refers to the caller's samples without copying them, so the output replaces the input.
        // Stretches begin at multiples of 12000 at either block size, which keeps the moves at the
        // same frames.
        juce::AudioBuffer<Sample> part (audio.getArrayOfWritePointers(), 2, pos, n);
        orvane::TestHost::processInBlocks (plugin, part, blockSize);
    }
}

// Interleaves both channels without a header: 192000 frames take 1536000 bytes as float and
// 3072000 as double.
template <typename Sample>
bool writeRaw (const juce::File& file, const juce::AudioBuffer<Sample>& audio)
{
    std::vector<Sample> interleaved ((size_t) audio.getNumSamples() * 2);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            interleaved[(size_t) i * 2 + (size_t) ch] = audio.getSample (ch, i);
    // Once the old file is gone, a failed write can't leave an earlier run's render to be compared
    // as if it were new.
    file.deleteFile();
    return file.replaceWithData (interleaved.data(), interleaved.size() * sizeof (Sample));
}

// Returns how many renders failed to load or to be written; a failure doesn't stop the others.
int renderAll (const juce::File& vst3, const juce::File& out, const juce::StringArray& only)
{
    orvane::TestHost host;
    out.createDirectory();
    const auto signal = makeSignal();
    int failures = 0, written = 0;
    auto bundles = vst3.findChildFiles (juce::File::findDirectories, false, "ORVANE *.vst3");
    bundles.sort();
    for (const auto& bundle : bundles)
    {
        const auto className = orvane::bench::classOf (bundle);
        // Tamsel is left out even when it is named on the command line. Other names must match the
        // whole class name.
        if (className == "Tamsel" || (!only.isEmpty() && !only.contains (className)))
            continue;
        // Two block sizes and two precisions make four renders per setting: 12 files for a class
        // with working values, 8 for one without.
        for (const auto& setting : settingsFor (className))
            for (const int blockSize : {512, 37})
                for (const bool dbl : {false, true})
                {
                    juce::String error;
                    // A new instance for each render, so no filter memory or moved parameter
                    // carries over from the one before.
                    auto plugin = host.load (bundle, renderRate, blockSize, &error);
                    if (plugin == nullptr)
                    {
                        std::printf ("%s failed to load: %s\n", className.toRawUTF8(), error.toRawUTF8());
                        ++failures;
                        continue;
                    }
                    // The values go in before prepare, so that preparation already sees them.
                    orvane::bench::applyValues (*plugin, setting.values);
                    orvane::TestHost::prepare (*plugin, renderRate, blockSize, dbl);
                    // For example Nubrel_working_37_f64.raw. compare() pairs files by this name
                    // and reads the sample type from its _f64 part.
                    const auto name = className + "_" + setting.name + "_" + juce::String (blockSize) + (dbl ? "_f64" : "_f32") + ".raw";
                    bool ok;
                    // The buffer type has to match the precision just prepared. The double copy is
                    // widened from the same float signal, so both roads start from equal values.
                    if (dbl)
                    {
                        juce::AudioBuffer<double> audio;
                        audio.makeCopyOf (signal);
                        render (*plugin, audio, blockSize, setting.automate);
                        ok = writeRaw (out.getChildFile (name), audio);
                    }
                    else
                    {
                        juce::AudioBuffer<float> audio;
                        audio.makeCopyOf (signal);
                        render (*plugin, audio, blockSize, setting.automate);
                        ok = writeRaw (out.getChildFile (name), audio);
                    }
                    failures += ok ? 0 : 1;
                    written += ok ? 1 : 0;
                }
    }
    std::printf ("%d renders written to %s\n", written, out.getFullPathName().toRawUTF8());
    return failures;
}

/** The first differing sample and the largest difference of two renders. */
template <typename Sample>
juce::String describeDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Counts samples over both channels, not frames.
    const auto n = std::min (a.getSize(), b.getSize()) / sizeof (Sample);
    const auto* x = static_cast<const Sample*> (a.getData());
    const auto* y = static_cast<const Sample*> (b.getData());
    size_t first = n, count = 0;
    double largest = 0.0;
    // Compares bits, not values: 0.0 against -0.0 counts as a difference though largest stays 0,
    // and two NaNs with the same bits count as equal.
    for (size_t i = 0; i < n; ++i)
        if (std::memcmp (x + i, y + i, sizeof (Sample)) != 0)
        {
            first = std::min (first, i);
            ++count;
            largest = std::max (largest, std::abs ((double) x[i] - (double) y[i]));
        }
    // Samples are interleaved in pairs, so index 7 is the right channel of frame 3.
    return juce::String ((juce::int64) count) + " samples differ, first at frame " + juce::String ((juce::int64) first / 2)
           + ", largest " + juce::String (largest, 3, true);
}

// The reference folder decides what is checked; files found only in the new folder are not looked
// at.
int compare (const juce::File& ref, const juce::File& now)
{
    int same = 0, differ = 0, missing = 0;
    auto files = ref.findChildFiles (juce::File::findFiles, false, "*.raw");
    files.sort();
    for (const auto& file : files)
    {
        const auto other = now.getChildFile (file.getFileName());
        juce::MemoryBlock a, b;
        // A file that can't be read on either side counts as missing.
        if (!file.loadFileAsData (a) || !other.loadFileAsData (b))
        {
            std::printf ("MISSING %s\n", file.getFileName().toRawUTF8());
            ++missing;
        }
        else if (a == b)
            ++same;
        else
        {
            // Sizes are tested first, so the sample by sample description only gets blocks of
            // equal length.
            const auto what = a.getSize() != b.getSize()             ? juce::String ("sizes differ")
                              : file.getFileName().contains ("_f64") ? describeDifference<double> (a, b)
                                                                     : describeDifference<float> (a, b);
            std::printf ("DIFFER  %s: %s\n", file.getFileName().toRawUTF8(), what.toRawUTF8());
            ++differ;
        }
    }
    std::printf ("%d identical, %d differ, %d missing of %d\n", same, differ, missing, files.size());
    // An empty reference folder also gives 1, so a mistyped path doesn't pass as a match.
    return files.isEmpty() || differ + missing > 0 ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File vst3 (ORVANE_VST3_DIR), out;
    juce::StringArray only;
    // Relative paths start at the working directory; absolute ones come through getChildFile
    // unchanged.
    const auto path = [] (const char* arg)
    { return juce::File::getCurrentWorkingDirectory().getChildFile (arg); };
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Compares and leaves at once, so arguments after the two folders are not read.
        if (arg == "--compare" && i + 2 < argc)
        {
            const auto ref = path (argv[i + 1]);
            return compare (ref, path (argv[i + 2]));
        }
        if (arg == "--vst3" && i + 1 < argc)
            vst3 = path (argv[++i]);
        else if (arg == "--out" && i + 1 < argc)
            out = path (argv[++i]);
        else
            only.add (arg);
    }
    // An empty File means that --out was not given; status 2 tells wrong usage from a failed
    // render.
    if (out == juce::File())
    {
        std::printf ("usage: orvane_bitexact --out DIR [--vst3 DIR] [Class ...] | --compare REF NEW\n");
        return 2;
    }
    // The count is reduced to 0 or 1, since an exit status may keep only its low eight bits and
    // 256 failures would read as success.
    return renderAll (vst3, out, only) == 0 ? 0 : 1;
}

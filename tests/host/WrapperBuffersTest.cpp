// The plug-in's VST3 wrapper works in the host's output channels when it can
// and remaps through its own buffers when it cannot: called as a host calls
// it, with the channel buffers a host may hand over, both give the same
// samples, block after block of changing sizes.
#include "DirectProcess.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace
{
using orvane::TestHost;

constexpr double rate = 48000.0;
constexpr int maxBlock = 512;
constexpr int blockSizes[] = {512, 32, 1, 300, 0, 511, 64, 512, 7};

/** How the host lays out the output channels against the input channels. */
enum class Layout
{
    separate, // outputs in their own memory
    inPlace,  // each output is its input
    crossed,  // left output is the right input and right output the left input
};

struct Case
{
    const char* name;
    Layout layout;
};

constexpr Case cases[] = {{"separate", Layout::separate}, {"in place", Layout::inPlace}};

/** Different noise in each channel, so that a channel mix-up shows. */
template <typename Sample>
std::vector<std::vector<Sample>> noise (int length)
{
    juce::Random random (0x5eed);
    std::vector<std::vector<Sample>> channels (2, std::vector<Sample> ((size_t) length));
    for (auto& channel : channels)
        for (auto& s : channel)
            s = (Sample) (0.5 * (random.nextDouble() * 2.0 - 1.0));
    channels[1][0] = (Sample) 0.9; // a transient on one side only
    return channels;
}

/** Runs the signal through the plug-in block by block in the given layout
    and returns what the host finds in its outputs.
*/
template <typename Sample>
std::vector<std::vector<Sample>> run (juce::AudioPluginInstance& plugin, Layout layout, const std::vector<std::vector<Sample>>& signal)
{
    orvane::test::DirectProcess<Sample> caller (plugin);
    EXPECT_NE (caller.processor, nullptr);
    if (caller.processor == nullptr)
        return {};

    std::vector<std::vector<Sample>> result (2);
    std::vector<Sample> a (maxBlock), b (maxBlock), c (maxBlock), d (maxBlock);
    size_t pos = 0;
    for (const int n : blockSizes)
    {
        std::copy_n (signal[0].begin() + (long) pos, n, a.begin());
        std::copy_n (signal[1].begin() + (long) pos, n, b.begin());
        Sample* inputs[] = {a.data(), b.data()};
        Sample* outputs[] = {c.data(), d.data()};
        if (layout == Layout::inPlace)
            std::copy_n (inputs, 2, outputs);
        else if (layout == Layout::crossed)
        {
            outputs[0] = inputs[1];
            outputs[1] = inputs[0];
        }

        EXPECT_TRUE (caller.process (inputs, outputs, n)) << n << " samples";

        if (layout == Layout::separate)
        {
            EXPECT_TRUE (std::equal (a.begin(), a.begin() + n, signal[0].begin() + (long) pos)) << "left input changed";
            EXPECT_TRUE (std::equal (b.begin(), b.begin() + n, signal[1].begin() + (long) pos)) << "right input changed";
        }
        for (int ch = 0; ch < 2; ++ch)
            result[(size_t) ch].insert (result[(size_t) ch].end(), outputs[ch], outputs[ch] + n);
        pos += (size_t) n;
    }
    return result;
}

template <typename Sample>
void expectLayoutsAgree (const char* className)
{
    constexpr bool dbl = std::is_same_v<Sample, double>;
    int length = 0;
    for (const int n : blockSizes)
        length += n;
    const auto signal = noise<Sample> (length);

    TestHost host;
    // Crossed channels cannot be processed in place, so the wrapper remaps
    // them through its own buffers: that is the reference.
    auto reference = host.load (className, rate, maxBlock);
    ASSERT_NE (reference, nullptr) << className;
    TestHost::prepare (*reference, rate, maxBlock, dbl);
    const auto expected = run (*reference, Layout::crossed, signal);
    ASSERT_EQ (expected.size(), 2u);
    EXPECT_NE (expected[0], expected[1]) << className << ": the check needs distinct channels";

    for (const auto& c : cases)
    {
        auto plugin = host.load (className, rate, maxBlock);
        ASSERT_NE (plugin, nullptr) << className;
        TestHost::prepare (*plugin, rate, maxBlock, dbl);
        const auto got = run (*plugin, c.layout, signal);
        EXPECT_EQ (got, expected) << className << ", " << c.name << (dbl ? ", 64-bit" : ", 32-bit");
    }
}

TEST (WrapperBuffers, EveryHostLayoutGivesTheSameSamplesAcrossBlockSizeChanges)
{
    for (const auto* className : {"Jaskow", "Pirrow", "Nubrel"})
    {
        expectLayoutsAgree<float> (className);
        expectLayoutsAgree<double> (className);
    }
}
} // namespace

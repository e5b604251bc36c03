/*
 * Drives OrvaneProcessor through TestProcessor, a small subclass whose DSP is a gain and which
 * records what it was handed. The AudioRoad tests follow a block from processBlock through input
 * cleaning, chunking and processDsp to the output, peaks and scope rings. The Capture tests follow
 * the same input into the buffers a scan fills, whose size depends on the sample rate and whose
 * memory depends on the scan state. The Programs and State tests cover presets and saved state.
 * Most audio tests call prepareToPlay first, since without it blocks bypass the DSP.
 */
#include "OrvaneProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#if JUCE_INTEL
#include <xmmintrin.h>
#endif

#if JUCE_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orvane
{
namespace
{

// Parameter order matters, as tests read values by index: 0 is gain, 1 is freq, 2 is sw. The
// presets carry the awkward input on purpose: an empty one, a repeated id, an unknown id, and
// values outside the range or between two choices.
PluginSpec makeTestSpec (bool allowMono)
{
    PluginSpec s;
    s.displayName = "TESTER";
    s.slug = "tester";
    s.allowMono = allowMono;
    s.params = {
        makeFloatParam ("gain", "Gain", "", 0.0f, 4.0f, 1.0f, 0.0f, 0, 2),
        makeFloatParam ("freq", "Freq", "Hz", 20.0f, 20000.0f, 1000.0f, 632.46f, 0, 0),
        makeChoiceParam ("sw", "Switch", {"OFF", "ON"}),
    };
    s.presets[0] = {};
    s.presets[1] = {{"gain", 2.0f}, {"gain", 3.0f}, {"nope", 1.0f}};
    s.presets[2] = {{"gain", 9.0f}, {"freq", 1.0f}, {"sw", 0.4f}};
    s.presets[3] = {{"gain", 0.5f}, {"sw", 0.6f}};
    return s;
}

// The static is built on the first call and lives until the program ends, so the reference
// outlasts the processors made in the tests.
const PluginSpec& stereoSpec()
{
    static const PluginSpec s = makeTestSpec (false);
    return s;
}

const PluginSpec& monoSpec()
{
    static const PluginSpec s = makeTestSpec (true);
    return s;
}

/** Multiplies by "gain" and records the chunks it was given. */
class TestProcessor : public OrvaneProcessor
{
public:
    explicit TestProcessor (const PluginSpec& s = stereoSpec())
        : OrvaneProcessor (s)
    {
        // Keeps push_back in processDsp from allocating during a block. The longest run here is 33
        // chunks, for 16394 samples in blocks of 512.
        chunks.reserve (64);
    }

    void prepareDsp (double rate, int maxBlock) override
    {
        preparedRate = rate;
        preparedBlock = maxBlock;
    }

    void processDsp (double* const* channels, int numChannels, int numSamples) override
    {
        chunks.push_back (numSamples);
        lastChannels = numChannels;
#if JUCE_INTEL
        // Read inside the callback, because the floating-point mode has to be seen while
        // processBlock has it changed.
        csrInside = _mm_getcsr();
#endif
        const auto gain = (double) getParamValue (0);

        // Looks at the input in a pass of its own, before the next loop writes poison over it. The
        // flag is never reset, so it covers every block the processor has run.
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                sawNonFinite = sawNonFinite || !std::isfinite (channels[ch][i]);

        // Poison replaces sample 3 of each channel in each chunk, and 0.0 switches it off. A NaN
        // poison still counts as on, since NaN != 0.0 is true.
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                channels[ch][i] = poison != 0.0 && i == 3 ? poison : channels[ch][i] * gain;
    }

    std::vector<int> chunks;
    int lastChannels = 0;
    double preparedRate = 0.0;
    int preparedBlock = 0;
    double poison = 0.0;
    bool sawNonFinite = false;
    unsigned int csrInside = 0;
};

// Sample i is scale * (i + 1), negated in every channel but the first. No sample is zero and no
// two are alike, so a shifted, dropped or swapped sample shows up. With the default scale, 64
// samples peak at 0.064.
template <typename Sample>
juce::AudioBuffer<Sample> ramp (int channels, int n, Sample scale = (Sample) 0.001)
{
    juce::AudioBuffer<Sample> b (channels, n);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, scale * (Sample) (i + 1) * (ch == 0 ? 1 : -1));

    return b;
}

// Takes the value in the parameter's own units and normalises it, as setValueNotifyingHost expects
// 0 to 1. The id must exist in the spec, because getParameter returns null for an unknown one.
void setRaw (OrvaneProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// A failed ASSERT_TRUE leaves only this helper, and the calling test goes on. Call it before
// prepareToPlay, so that preparation sees the final channel counts.
void setLayout (juce::AudioProcessor& p, juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    ASSERT_TRUE (p.setBusesLayout (l));
}

//==============================================================================
TEST (AudioRoad, UnpreparedBlockPassesThroughUnchanged)
{
    TestProcessor p;
    juce::MidiBuffer midi;
    auto buffer = ramp<float> (2, 300);
    const auto original = buffer;
    p.processBlock (buffer, midi);

    // An untouched buffer alone would not prove the bypass, as the default gain of 1 also leaves
    // samples unchanged.
    EXPECT_TRUE (p.chunks.empty());

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

TEST (AudioRoad, LongHostBlocksRunInPreparedChunksInOrder)
{
    TestProcessor p;
    setRaw (p, "gain", 2.0f);
    p.prepareToPlay (48000.0, 100);
    EXPECT_EQ (p.preparedBlock, 100);
    EXPECT_EQ (p.preparedRate, 48000.0);

    juce::MidiBuffer midi;
    auto buffer = ramp<float> (2, 250);
    p.processBlock (buffer, midi);

    // 250 samples against a prepared maximum of 100 leave a last chunk of 50. The per-sample check
    // below catches a chunk that starts at the wrong offset or is processed twice.
    EXPECT_EQ (p.chunks, (std::vector<int>{100, 100, 50}));
    EXPECT_EQ (p.lastChannels, 2);

    for (int i = 0; i < 250; ++i)
    {
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), 0.002f * (float) (i + 1));
        ASSERT_FLOAT_EQ (buffer.getSample (1, i), -0.002f * (float) (i + 1));
    }

    p.prepareToPlay (48000.0, 10); // never below 32
    EXPECT_EQ (p.preparedBlock, 32);
    p.chunks.clear();
    auto small = ramp<float> (2, 70);
    p.processBlock (small, midi);
    // 70 samples split by the raised minimum of 32, not by the 10 the host announced.
    EXPECT_EQ (p.chunks, (std::vector<int>{32, 32, 6}));
}

// A block of zero samples must not reach processDsp as a chunk of length 0.
TEST (AudioRoad, EmptyBlocksAreLeftAlone)
{
    TestProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_TRUE (p.chunks.empty());
}

TEST (AudioRoad, NonFiniteDspOutputBecomesZeroInBothPrecisions)
{
    // The last poison is finite as a double but does not fit in a float, so a test for finiteness
    // alone would let it through.
    const double poisons[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1.0e300};

    for (auto poison : poisons)
    {
        SCOPED_TRACE (poison);
        TestProcessor p;
        p.poison = poison;
        p.prepareToPlay (48000.0, 64);
        juce::MidiBuffer midi;

        auto f = ramp<float> (2, 64);
        p.processBlock (f, midi);
        EXPECT_EQ (f.getSample (0, 3), 0.0f);
        EXPECT_EQ (f.getSample (1, 3), 0.0f);
        EXPECT_FLOAT_EQ (p.outputPeaks[0].load(), 0.064f); // the rest of the block, never the poison

        // The same processor takes a double block straight after a float one, so both precisions
        // share one preparation and one set of peaks.
        auto d = ramp<double> (2, 64);
        p.processBlock (d, midi);

        EXPECT_EQ (d.getSample (0, 3), 0.0); // 1e300 is finite, but far beyond any signal
        EXPECT_FLOAT_EQ (p.outputPeaks[0].load(), 0.064f);
    }
}

TEST (AudioRoad, NonFiniteInputReachesTheDspAndCaptureAsZero)
{
    TestProcessor p;
    p.prepareToPlay (48000.0, 64);
    // Starts a scan, so the block below is captured as well as processed. The ramp is far above
    // the level under which blocks are skipped.
    p.toggleSprinkle();
    juce::MidiBuffer midi;

    auto f = ramp<float> (2, 64, 0.01f);
    f.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());
    f.setSample (1, 6, std::numeric_limits<float>::infinity());
    p.processBlock (f, midi);
    EXPECT_EQ (f.getSample (0, 5), 0.0f);
    EXPECT_EQ (f.getSample (1, 6), 0.0f);
    // The neighbouring sample keeps its value: cleaning works per sample and does not mute the
    // block.
    EXPECT_FLOAT_EQ (f.getSample (0, 7), 0.08f);
    EXPECT_EQ (p.captureBuffers[0][5], 0.0f);
    EXPECT_EQ (p.captureBuffers[1][6], 0.0f);

    auto d = ramp<double> (2, 64, 0.01);
    d.setSample (1, 2, -std::numeric_limits<double>::infinity());
    p.processBlock (d, midi);
    EXPECT_EQ (d.getSample (1, 2), 0.0);
    EXPECT_FALSE (p.sawNonFinite);
}

TEST (AudioRoad, SamplesBeyondFortyDbfsAreNoSignalEitherWay)
{
    struct Case
    {
        float gain;
        double in, out;
    };
    // 40 dBFS is a factor of 100. The near misses must survive the cast to float: 100.00001
    // becomes about 100.0000076, still above the limit, and -25.000001 becomes about -25.0000019,
    // which times 4 is just past -100.
    const Case cases[] = {
        {0.5f, 100.0, 50.0}, // the limit itself is signal
        {0.5f, -100.0, -50.0},
        {0.5f, 100.00001, 0.0}, // beyond it the DSP sees 0
        {0.5f, -1.0e30, 0.0},
        {0.5f, -3.4e38, 0.0},
        {4.0f, 25.0, 100.0},     // the DSP may reach the limit
        {4.0f, -25.000001, 0.0}, // but not pass it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.in) + " x " + juce::String (c.gain));
        TestProcessor p;
        setRaw (p, "gain", c.gain);
        p.prepareToPlay (48000.0, 64);
        p.toggleSprinkle();
        juce::MidiBuffer midi;

        // Sample 62 sits past the last whole vector of a 63-sample block.
        auto f = ramp<float> (2, 63);
        f.setSample (0, 9, (float) c.in);
        f.setSample (1, 62, (float) c.in);
        p.processBlock (f, midi);
        EXPECT_EQ (f.getSample (0, 9), (float) c.out);
        EXPECT_EQ (f.getSample (1, 62), (float) c.out);
        // The capture holds the cleaned input before the gain, so 25 is stored as 25 although the
        // output is 100.
        EXPECT_EQ (p.captureBuffers[0][9], std::abs ((float) c.in) <= 100.0f ? (float) c.in : 0.0f);

        auto d = ramp<double> (2, 63);
        d.setSample (1, 9, c.in);
        d.setSample (0, 62, c.in);
        p.processBlock (d, midi);
        EXPECT_EQ (d.getSample (1, 9), c.out);
        EXPECT_EQ (d.getSample (0, 62), c.out);
        EXPECT_LE (p.outputPeaks[1].load(), 100.0f);
    }
}

TEST (AudioRoad, FlushToZeroIsSetInsideAndRestoredAfter)
{
#if JUCE_INTEL
    TestProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    auto buffer = ramp<float> (2, 64);
    const auto before = _mm_getcsr();
    p.processBlock (buffer, midi);
    // In MXCSR, 0x8000 is flush-to-zero and 0x0040 is denormals-are-zero; both must be on while
    // the DSP runs.
    EXPECT_EQ (p.csrInside & 0x8040u, 0x8040u);
    // Compares the whole register, so the sticky exception flags must come back as they were too.
    EXPECT_EQ (_mm_getcsr(), before);
#else
    GTEST_SKIP() << "MXCSR is x86 only";
#endif
}

TEST (AudioRoad, PeaksAndMonoCopy)
{
    TestProcessor p (monoSpec());
    // With one input and two outputs, channel 1 of the buffer is output only and its contents on
    // entry mean nothing.
    setLayout (p, juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    p.prepareToPlay (48000.0, 64);
    setRaw (p, "gain", 0.5f);

    juce::MidiBuffer midi;
    auto buffer = ramp<float> (2, 64);
    buffer.clear (1, 0, 64);
    buffer.setSample (1, 0, 5.0f); // whatever the host leaves in the output channel
    p.processBlock (buffer, midi);

    EXPECT_EQ (p.lastChannels, 2);
    EXPECT_FLOAT_EQ (p.inputPeaks[0].load(), 0.064f);
    // A peak of 5 here would mean the leftover sample was metered. Channel 0 has to replace
    // channel 1 before the input peaks are taken and before the DSP runs on two channels.
    EXPECT_FLOAT_EQ (p.inputPeaks[1].load(), 0.064f);
    EXPECT_FLOAT_EQ (p.outputPeaks[0].load(), 0.032f);
    EXPECT_FLOAT_EQ (p.outputPeaks[1].load(), 0.032f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), buffer.getSample (0, 10));
}

// Uses the spec without allowMono: mono to mono is accepted either way, and only mono to stereo
// depends on the flag. The DSP gets one channel, while the second scope ring still receives a copy
// of the first.
TEST (AudioRoad, MonoLayoutProcessesOneChannel)
{
    TestProcessor p;
    setLayout (p, juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    auto buffer = ramp<double> (1, 64);
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.lastChannels, 1);
    EXPECT_FLOAT_EQ (p.inputPeaks[0].load(), 0.064f);
    EXPECT_EQ (p.scopeRings[1][63].load(), p.scopeRings[0][63].load());
}

TEST (AudioRoad, ScopeRingsWrapAfter16384Samples)
{
    TestProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    auto buffer = ramp<float> (2, OrvaneProcessor::scopeRingSize + 10, 1.0e-5f);
    p.processBlock (buffer, midi);

    // The write index is where the next sample goes. After 16384 + 10 samples it is 10, slot 5 has
    // been overwritten by sample 16389, and slot 11 still holds sample 11 from the first pass.
    EXPECT_EQ (p.scopeWriteIndex.load(), 10);
    EXPECT_FLOAT_EQ (p.scopeRings[0][5].load(), buffer.getSample (0, OrvaneProcessor::scopeRingSize + 5));
    EXPECT_FLOAT_EQ (p.scopeRings[1][11].load(), buffer.getSample (1, 11));
}

TEST (AudioRoad, LayoutRules)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool stereoOnly, withMono;
    };
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true, true},
        {Set::mono(), Set::mono(), true, true},
        {Set::mono(), Set::stereo(), false, true},
        {Set::stereo(), Set::mono(), false, false},
        {Set::create5point1(), Set::create5point1(), false, false},
        {Set::disabled(), Set::stereo(), false, false},
        {Set::stereo(), Set::disabled(), false, false},
    };

    TestProcessor stereoOnly (stereoSpec());
    TestProcessor withMono (monoSpec());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription());
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (c.in);
        l.outputBuses.add (c.out);
        EXPECT_EQ (stereoOnly.checkBusesLayoutSupported (l), c.stereoOnly);
        EXPECT_EQ (withMono.checkBusesLayoutSupported (l), c.withMono);
    }
}

//==============================================================================
TEST (Capture, SizedBySampleRateAndKeptAcrossSameRatePrepares)
{
    TestProcessor p;
    EXPECT_EQ (p.captureCapacity.load(), 0);
    p.prepareToPlay (44100.0, 512);
    // The capacity is six seconds: 44100 * 6 = 264600, and 48000 * 6 = 288000 further down.
    EXPECT_EQ (p.captureCapacity.load(), 264600);
    EXPECT_EQ (p.captureBuffers[0].size(), 264600u);

    p.sprinkleState.store ((int) SprinkleState::listening);
    juce::MidiBuffer midi;
    auto buffer = ramp<float> (2, 512);
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.captureCount.load(), 512);
    EXPECT_FLOAT_EQ (p.captureBuffers[1][9], -0.01f);

    // Only the block size changes here, so a running scan keeps its state and its 512 samples. A
    // new rate would mix two rates in one capture, so it resets both.
    p.prepareToPlay (44100.0, 256);
    EXPECT_EQ (p.sprinkleState.load(), (int) SprinkleState::listening);
    EXPECT_EQ (p.captureCount.load(), 512);

    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.sprinkleState.load(), (int) SprinkleState::idle);
    EXPECT_EQ (p.captureCapacity.load(), 288000);
    EXPECT_EQ (p.captureCount.load(), 0);
}

TEST (Capture, SkipsQuietBlocksAndStopsAtCapacity)
{
    TestProcessor p;
    p.prepareToPlay (100.0, 512); // capacity 600
    p.sprinkleState.store ((int) SprinkleState::listening);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> quiet (2, 256);
    quiet.clear();
    // The comparison is strict, so a peak equal to the threshold still counts as quiet.
    quiet.setSample (0, 7, 1.0e-4f); // exactly at the threshold: not captured
    p.processBlock (quiet, midi);
    EXPECT_EQ (p.captureCount.load(), 0);

    quiet.setSample (1, 9, -1.1e-4f); // the right channel counts too
    p.processBlock (quiet, midi);
    // The decision is made per block: one sample above the threshold in either channel brings in
    // all 256.
    EXPECT_EQ (p.captureCount.load(), 256);

    juce::AudioBuffer<double> loud (2, 512);
    loud.clear();
    loud.setSample (0, 0, 0.5);
    p.processBlock (loud, midi);
    // Only 344 of the 512 samples fit after the first 256. The rest are dropped, and slot 256
    // shows that the block was appended without a gap.
    EXPECT_EQ (p.captureCount.load(), 600);
    EXPECT_FLOAT_EQ (p.captureBuffers[0][256], 0.5f);
}

TEST (Capture, DoubleRoadUsesTheFloatThresholdWidened)
{
    TestProcessor p;
    p.prepareToPlay (100.0, 512);
    p.sprinkleState.store ((int) SprinkleState::listening);
    juce::MidiBuffer midi;
    juce::AudioBuffer<double> quiet (2, 256);
    quiet.clear();

    // 1.0e-4f widened to double is slightly below the double 1.0e-4. Comparing with the double
    // constant would skip the second block here, and the two precisions would disagree about the
    // same level.
    quiet.setSample (0, 3, 9.9999997473787516e-05); // the float constant itself
    p.processBlock (quiet, midi);
    EXPECT_EQ (p.captureCount.load(), 0);

    quiet.setSample (0, 3, 1.0e-4); // just above it in double
    p.processBlock (quiet, midi);
    EXPECT_EQ (p.captureCount.load(), 256);
}

#if JUCE_LINUX
/** Share of a buffer's pages the system holds in memory. */
template <typename Buffer>
double residentShare (Buffer& b)
{
    const auto page = (size_t) sysconf (_SC_PAGESIZE);
    // Rounds up to whole pages: 2400 bytes on 4096-byte pages give (2400 + 4095) / 4096 = 1.
    const auto pages = (b.size() * sizeof (b[0]) + page - 1) / page;
    std::vector<unsigned char> held (pages);
    // mincore fails unless the address is a multiple of the page size, so the buffers must start
    // on a page boundary. An empty buffer or a failed call gives -1, which matches neither 0.0 nor
    // 1.0 and so fails the test.
    if (pages == 0 || mincore (b.data(), b.size() * sizeof (b[0]), held.data()) != 0)
        return -1.0;
    // Only the lowest bit of each byte tells whether the page is resident.
    return (double) std::count_if (held.begin(), held.end(), [] (unsigned char c)
                                   { return (c & 1) != 0; })
           / (double) pages;
}
#endif

TEST (Capture, HoldsMemoryOnlyWhileAScanListens)
{
#if JUCE_LINUX
    TestProcessor p;
    p.prepareToPlay (192000.0, 512);
    ASSERT_EQ (p.captureBuffers[0].size(), 1152000u);
    // The buffer already reports its full size, so its address range is reserved without a page
    // having been touched. No block has run yet either, which means the scope ring's pages are
    // present before the first one.
    EXPECT_EQ (residentShare (p.captureBuffers[0]), 0.0); // prepared, not scanning
    EXPECT_EQ (residentShare (p.scopeRings[1]), 1.0);     // written by every block

    p.toggleSprinkle();
    // With the pages present before the state changes, processBlock does not have to fault them in
    // while it writes the capture.
    EXPECT_EQ (residentShare (p.captureBuffers[0]), 1.0); // made before listening starts
    EXPECT_EQ (residentShare (p.captureBuffers[1]), 1.0);
    p.toggleSprinkle(); // cancelled
    EXPECT_EQ (residentShare (p.captureBuffers[1]), 0.0);

    p.prepareToPlay (100.0, 512); // capacity 600: a scan ends within two blocks
    p.toggleSprinkle();
    juce::MidiBuffer midi;
    auto loud = ramp<float> (2, 512);
    p.processBlock (loud, midi);
    p.processBlock (loud, midi);
    // The first block captures 512 samples and the second the remaining 88. The full capture is
    // analysed in the timer callback, called by hand here, and not in processBlock.
    p.timerCallback();
    ASSERT_EQ (p.sprinkleState.load(), (int) SprinkleState::done);
    EXPECT_EQ (residentShare (p.captureBuffers[0]), 0.0); // given back once analysed

    // From done, the toggle starts a new scan, so the prepare below meets one that is listening.
    p.toggleSprinkle();
    p.prepareToPlay (192000.0, 512); // a new rate drops a listening scan and its memory
    EXPECT_EQ (p.sprinkleState.load(), (int) SprinkleState::idle);
    EXPECT_EQ (residentShare (p.captureBuffers[0]), 0.0);
#else
    GTEST_SKIP() << "page residency is read with Linux's mincore";
#endif
}

//==============================================================================
float valueOf (TestProcessor& p, int index) { return p.getParamValue (index); }

TEST (Programs, NamesAndInvalidIndices)
{
    TestProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 7);
    EXPECT_EQ (p.getProgramName (0), "P1 Forest Rain");
    EXPECT_EQ (p.getProgramName (6), "P7 Triad Resonance");
    EXPECT_EQ (p.getProgramName (7), "");
    EXPECT_EQ (p.getProgramName (-1), "");

    // Indices outside 0 to 6 are ignored rather than clamped: program 3 and its gain of 0.5 stay
    // in force.
    p.setCurrentProgram (3);
    p.setCurrentProgram (7);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (valueOf (p, 0), 0.5f);
}

TEST (Programs, PresetsResetUnnamedClampAndSnap)
{
    TestProcessor p;
    // Moves freq off its default, so that the return to 1000 under a preset that does not name it
    // can be seen.
    setRaw (p, "freq", 15000.0f);
    p.sprinkled = true;

    p.setCurrentProgram (1); // "gain" twice: the later wins; unknown ids do nothing
    EXPECT_FALSE (p.sprinkled.load());
    EXPECT_FLOAT_EQ (valueOf (p, 0), 3.0f);
    // Compared with a tolerance, since the skewed range does not convert 1000 to a normalised
    // float and back exactly.
    EXPECT_NEAR (valueOf (p, 1), 1000.0f, 0.01f);
    EXPECT_EQ (valueOf (p, 2), 1.0f);

    p.setCurrentProgram (2); // out of range both ways; 0.4 snaps to 0
    EXPECT_FLOAT_EQ (valueOf (p, 0), 4.0f);
    EXPECT_FLOAT_EQ (valueOf (p, 1), 20.0f);
    EXPECT_EQ (valueOf (p, 2), 0.0f);

    p.setCurrentProgram (3); // 0.6 snaps to 1
    EXPECT_EQ (valueOf (p, 2), 1.0f);

    p.setCurrentProgram (0); // names nothing: all defaults
    EXPECT_FLOAT_EQ (valueOf (p, 0), 1.0f);
    EXPECT_NEAR (valueOf (p, 1), 1000.0f, 0.01f);
    EXPECT_EQ (valueOf (p, 2), 1.0f);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

//==============================================================================
juce::MemoryBlock blockFor (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

TEST (State, RoundTripKeepsProgramValuesAndSprinkled)
{
    TestProcessor p;
    p.setCurrentProgram (3);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    TestProcessor q;
    q.sprinkled = true;
    q.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (q.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (valueOf (q, 0), 0.5f);
    // Loading leaves the flag as it was, whereas choosing a program clears it.
    EXPECT_TRUE (q.sprinkled.load());

    juce::MemoryBlock again;
    q.getStateInformation (again);
    // Equal bytes from two processors whose flags differ show that the flag is not part of the
    // saved state.
    EXPECT_EQ (again, saved);
}

TEST (State, ProgramClampAndRootType)
{
    struct Case
    {
        const char* xml;
        int program;
        float gain;
    };
    // One processor runs through the cases in order, so each starts from the state the last one
    // left. The refused case depends on this and must still show program 2 and gain 3. A program
    // of 9 is clamped to 6, a missing one means 0, and the root name is matched without regard to
    // case.
    const Case cases[] = {
        {"<ORVANE program=\"9\"><PARAM id=\"gain\" value=\"2\"/></ORVANE>", 6, 2.0f},
        {"<ORVANE><PARAM id=\"gain\" value=\"2.5\"/></ORVANE>", 0, 2.5f},
        {"<ORVANE program=\"1\"><PARAM id=\"gain\" value=\"nan\"/></ORVANE>", 1, 1.0f}, // no number: default
        {"<Orvane program=\"2\"><PARAM id=\"gain\" value=\"3\"/></Orvane>", 2, 3.0f},
        {"<TAMSEL program=\"4\"><PARAM id=\"gain\" value=\"4\"/></TAMSEL>", 2, 3.0f}, // refused
    };

    TestProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        const auto block = blockFor (c.xml);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        EXPECT_FLOAT_EQ (valueOf (p, 0), c.gain);
    }

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    // The state accepted last had the root Orvane, yet saving writes the tag in capitals.
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize())->getTagName(), "ORVANE");

    p.setStateInformation (nullptr, 0);
    // The first 8 bytes are JUCE's header and hold no XML text. Like the null block above, this
    // must leave the current state alone.
    p.setStateInformation (saved.getData(), 8);
    EXPECT_EQ (p.getCurrentProgram(), 2);
}

} // namespace
} // namespace orvane

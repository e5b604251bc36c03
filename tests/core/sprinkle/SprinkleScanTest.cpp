/*
 * Exercises the sprinkle scan of OrvaneProcessor: capturing incoming audio, analysing it on a
 * timer tick and applying suggested parameter values. toggleSprinkle starts or cancels a scan,
 * processBlock fills the capture, and timerCallback finishes it once the capture is full. The
 * tests call timerCallback directly, so no message loop or waiting is needed. A stub processor
 * supplies the suggestions, a feeder plays the host's audio thread, and a recorder logs what a
 * host would be told. The last two tests run these calls on competing threads.
 */
#include "OrvaneProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace orvane;

namespace
{
// Built once and kept for the whole run, so the reference outlives every processor made from it.
// The order of the parameters matters: gain, mode and steps are indices 0, 1 and 2 in the recorded
// events.
const PluginSpec& testSpec()
{
    static const PluginSpec spec = []
    {
        PluginSpec s;
        s.displayName = "TESTER";
        s.slug = "tester";
        s.params.push_back (makeFloatParam ("gain", "Gain", "dB", -12.0f, 12.0f, 0.0f, 0.0f, 0, 1));
        s.params.push_back (makeChoiceParam ("mode", "Mode", {"OFF", "ON"}));
        s.params.push_back (makeChoiceParam ("steps", "Steps", {"A", "B", "C", "D"}));
        return s;
    }();
    return spec;
}

// Leaves the audio untouched and returns whatever list a test has put in suggestions, regardless
// of the report. This separates applying suggestions from the rules that would choose them.
class TestProcessor : public OrvaneProcessor
{
public:
    TestProcessor()
        : OrvaneProcessor (testSpec())
    {
    }

    void prepareDsp (double, int) override {}
    void processDsp (double* const*, int, int) override {}
    ParamValueList suggestFromSprinkle (const SprinkleReport&) override { return suggestions; }

    ParamValueList suggestions;
};

/** Feeds blocks of a steady tone (or silence) as a host's audio thread would. */
struct Feeder
{
    explicit Feeder (double rate, int blockSize = 512)
        : rate (rate)
        , buffer (2, blockSize)
    {
    }

    void feed (OrvaneProcessor& p, int numBlocks, float amplitude = 0.5f)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            // The phase carries on across blocks and calls, so the tone has no clicks at block
            // edges. The buffer is refilled for each block because processBlock works on it in
            // place. The right channel is 0.7 of the left, which keeps the two distinguishable.
            for (int i = 0; i < buffer.getNumSamples(); ++i, ++phase)
            {
                const auto x = amplitude * (float) std::sin (2.0 * M_PI * 440.0 * (double) phase / rate);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, 0.7f * x);
            }
            p.processBlock (buffer, midi);
        }
    }

    double rate;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    long long phase = 0;
};

// The processor stores the state in an atomic so that threads can share it; the cast gives it back
// its enum type for comparison.
SprinkleState stateOf (const OrvaneProcessor& p) { return (SprinkleState) p.sprinkleState.load(); }

struct Event
{
    int index;
    char kind; // 'b'egin, 'v'alue, 'e'nd
    float value;

    // Values are normalised floats that went through a conversion, so they match within 1e-6.
    // Gesture events carry a value of 0.
    bool operator== (const Event& o) const
    {
        return index == o.index && kind == o.kind && std::abs (value - o.value) < 1e-6f;
    }
};

// GoogleTest finds this by name and uses it to print events in failure messages, for example 0v1
// for parameter 0 set to 1.
void PrintTo (const Event& e, std::ostream* os) { *os << e.index << e.kind << e.value; }

// Logs gestures and value changes in the order they arrive, with values in normalised form. It
// registers itself on construction and unregisters on destruction, so it must be declared after
// its processor in order to be destroyed first.
struct ParamRecorder : juce::AudioProcessorParameter::Listener, juce::AudioProcessorListener
{
    explicit ParamRecorder (OrvaneProcessor& p)
        : processor (p)
    {
        for (auto* param : p.getParameters())
            param->addListener (this);
        p.addListener (this);
    }

    ~ParamRecorder() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
        processor.removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { events.push_back ({index, 'v', value}); }
    void parameterGestureChanged (int index, bool starting) override { events.push_back ({index, starting ? 'b' : 'e', 0.0f}); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Other kinds of change notice are ignored, so the counter reflects only requests for the
        // host to refresh parameter information.
        if (details.parameterInfoChanged)
            ++infoChanges;
    }

    OrvaneProcessor& processor;
    std::vector<Event> events;
    int infoChanges = 0;
};

// The figures are picked so that rounding shows in the status text: -14.4 becomes -14, the
// dynamics -6.0 - (-20.6) = 14.6 become 15, and 6390 Hz becomes 6.4 kHz.
SprinkleReport heardReport()
{
    SprinkleReport r;
    r.heard = true;
    r.secondsHeard = 6.0;
    r.levelDb = -14.4;
    r.quietDb = -20.6;
    r.loudDb = -6.0;
    r.noiseDb = -60.2;
    r.sibilanceHz = 6390.0;
    return r;
}

const juce::String silenceText = "SPRINKLE heard only silence: play the track and press again";
} // namespace

TEST (SprinkleScan, PressingBeforePrepareDoesNothing)
{
    TestProcessor p;
    // Before prepareToPlay there is no capture storage to fill, so the press must start neither a
    // scan nor the timer.
    p.toggleSprinkle();
    EXPECT_EQ (stateOf (p), SprinkleState::idle);
    EXPECT_FALSE (p.isTimerRunning());
}

TEST (SprinkleScan, CompletesAtTheFirstTickAfterSixSecondsOfSignal)
{
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE (rate);
        TestProcessor p;
        p.prepareToPlay (rate, 1024);
        const auto capacity = (int) (rate * 6.0);
        ASSERT_EQ (p.captureCapacity.load(), capacity);

        p.toggleSprinkle();
        EXPECT_EQ (stateOf (p), SprinkleState::listening);
        EXPECT_TRUE (p.isTimerRunning());
        EXPECT_EQ (p.getTimerInterval(), 100);
        EXPECT_EQ (p.captureCount.load(), 0);

        Feeder feeder (rate, 1024);
        // Whole blocks only, so the capture ends just short of full. At 44100 Hz the capacity is
        // 264600 and 258 blocks give 264192, 408 short; at 48000 Hz 281 blocks leave 256 missing.
        feeder.feed (p, capacity / 1024);
        EXPECT_EQ (p.captureCount.load(), capacity / 1024 * 1024);
        // A tick before the capture is full must leave the scan and its timer running.
        p.timerCallback();
        EXPECT_EQ (stateOf (p), SprinkleState::listening);
        EXPECT_TRUE (p.isTimerRunning());

        feeder.feed (p, 1);
        EXPECT_EQ (p.captureCount.load(), capacity); // the last block is cut at capacity
        p.timerCallback();
        EXPECT_EQ (stateOf (p), SprinkleState::done);
        EXPECT_FALSE (p.isTimerRunning());
        EXPECT_TRUE (p.sprinkled.load());
        EXPECT_TRUE (p.statusLine.startsWith ("SPRINKLED  6 s heard: level -")) << p.statusLine;
    }
}

TEST (SprinkleScan, QuietBlocksAreNotCaptured)
{
    TestProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.toggleSprinkle();

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // Sends one negative sample on the right channel in an otherwise silent block. A result of 512
    // thus shows that the peak is taken as an absolute value over both channels and that a block
    // is captured whole or not at all.
    const auto feedPeak = [&] (float peak)
    {
        block.clear();
        block.setSample (1, 100, -peak);
        p.processBlock (block, midi);
        return p.captureCount.load();
    };
    EXPECT_EQ (feedPeak (0.0f), 0);
    EXPECT_EQ (feedPeak (1.0e-4f), 0);
    // The threshold is strict: a peak of exactly 1e-4 is still quiet, and the next float above it
    // is the smallest that counts.
    EXPECT_EQ (feedPeak (std::nextafter (1.0e-4f, 1.0f)), 512);
    // Both channels are captured, even when only the right one is loud.
    EXPECT_EQ (p.captureBuffers[1][100], -std::nextafter (1.0e-4f, 1.0f));

    // The 64-bit road uses the same float threshold.
    juce::AudioBuffer<double> wide (2, 512);
    wide.clear();
    wide.setSample (0, 3, 1.0e-4);
    p.processBlock (wide, midi);
    EXPECT_EQ (p.captureCount.load(), 1024); // 1e-4 in double exceeds the float 1e-4
}

TEST (SprinkleScan, CancelRestartAndRePrepare)
{
    TestProcessor p;
    Feeder feeder (44100.0);
    p.prepareToPlay (44100.0, 512);
    p.toggleSprinkle();
    feeder.feed (p, 10);
    EXPECT_EQ (p.captureCount.load(), 5120);

    p.toggleSprinkle(); // cancel
    EXPECT_EQ (stateOf (p), SprinkleState::idle);
    EXPECT_FALSE (p.isTimerRunning());
    feeder.feed (p, 2);
    // Cancelling freezes the count and does not clear it. The reset to 0 comes with the next
    // start.
    EXPECT_EQ (p.captureCount.load(), 5120);

    p.toggleSprinkle(); // fresh start
    EXPECT_EQ (p.captureCount.load(), 0);
    feeder.feed (p, 3);
    EXPECT_EQ (p.captureCount.load(), 1536);

    p.prepareToPlay (44100.0, 256); // same rate: the scan survives
    EXPECT_EQ (stateOf (p), SprinkleState::listening);
    EXPECT_EQ (p.captureCount.load(), 1536);

    // The capture length is six seconds at the current rate, so a new rate needs 48000 * 6 =
    // 288000 samples, and audio gathered at the old rate is dropped.
    p.prepareToPlay (48000.0, 256); // new rate: back to idle, resized
    EXPECT_EQ (stateOf (p), SprinkleState::idle);
    EXPECT_EQ (p.captureCapacity.load(), 288000);
    EXPECT_EQ (p.captureCount.load(), 0);
    EXPECT_EQ (p.captureBuffers[0].size(), 288000u);
    EXPECT_TRUE (p.isTimerRunning());
    p.timerCallback(); // the running timer stops itself
    EXPECT_FALSE (p.isTimerRunning());
    EXPECT_EQ (stateOf (p), SprinkleState::idle);
}

TEST (SprinkleScan, SilentCaptureReportsSilenceAndChangesNothing)
{
    TestProcessor p;
    // A waiting suggestion makes the test meaningful: had the silent result been applied, gain
    // would move to 6 and the recorder would show it.
    p.suggestions = {{"gain", 6.0f}};
    ParamRecorder recorder (p);
    p.prepareToPlay (48000.0, 4800);
    p.toggleSprinkle();
    // Above the capture threshold, but below the analysis' -70 dB frame floor.
    Feeder (48000.0, 4800).feed (p, 60, 2.0e-4f);
    p.timerCallback();

    EXPECT_EQ (stateOf (p), SprinkleState::done);
    EXPECT_EQ (p.statusLine, silenceText);
    EXPECT_FALSE (p.sprinkled.load());
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (recorder.infoChanges, 0);
    EXPECT_EQ (p.getParamValue (0), 0.0f);
}

TEST (SprinkleApply, OneGesturePerSuggestionClampedAndRounded)
{
    TestProcessor p;
    ParamRecorder recorder (p);
    // Entries are applied one at a time in list order, with no merging of repeated ids. Seven of
    // the nine name a real parameter, which gives the 21 events expected below.
    p.suggestions = {
        {"gain", 20.0f}, // clamped to 12
        {"nope", 1.0f},  // no such parameter
        {"mode", 2.5f},  // clamped to 1
        {"MODE", 0.0f},  // ids are case-sensitive
        {"steps", 0.5f}, // rounds away from zero to 1
        {"steps", 2.5f}, // 3; the later entry stays
        {"gain", -3.25f},
        {"gain", -100.0f}, // clamped to -12
        {"mode", -0.4f},   // clamped to 0
    };
    p.applySprinkle (heardReport());

    // Maps gain's -12 to 12 dB range onto 0 to 1, so -3.25 dB becomes 8.75 / 24, about 0.365.
    // Choices are divided by their last index, which makes choice 1 of the four steps 1/3.
    const auto gainNorm = [] (float v)
    { return (v + 12.0f) / 24.0f; };
    const std::vector<Event> expected{
        {0, 'b', 0},
        {0, 'v', 1.0f},
        {0, 'e', 0},
        {1, 'b', 0},
        {1, 'v', 1.0f},
        {1, 'e', 0},
        {2, 'b', 0},
        {2, 'v', 1.0f / 3.0f},
        {2, 'e', 0},
        {2, 'b', 0},
        {2, 'v', 1.0f},
        {2, 'e', 0},
        {0, 'b', 0},
        {0, 'v', gainNorm (-3.25f)},
        {0, 'e', 0},
        {0, 'b', 0},
        {0, 'v', 0.0f},
        {0, 'e', 0},
        {1, 'b', 0},
        {1, 'v', 0.0f},
        {1, 'e', 0},
    };
    EXPECT_EQ (recorder.events, expected);
    EXPECT_EQ (p.getParamValue (0), -12.0f);
    EXPECT_EQ (p.getParamValue (1), 0.0f);
    EXPECT_EQ (p.getParamValue (2), 3.0f);
    EXPECT_TRUE (p.sprinkled.load());
    // The host is asked to refresh once after the whole list, not once per suggestion.
    EXPECT_EQ (recorder.infoChanges, 1);
}

TEST (SprinkleApply, StatusTexts)
{
    TestProcessor p;
    ParamRecorder recorder (p);

    // An empty suggestion list still counts as a successful scan.
    p.applySprinkle (heardReport());
    EXPECT_TRUE (p.sprinkled.load());
    EXPECT_EQ (p.statusLine, "SPRINKLED  6 s heard: level -14 dBFS, dynamics 15 dB, noise -60 dBFS, sibilance 6.4 kHz");
    EXPECT_EQ (recorder.infoChanges, 1);

    // Silence keeps the earlier result's flag and touches no parameter.
    p.suggestions = {{"gain", 6.0f}};
    // A default-constructed report has heard set to false, which selects the silence branch.
    p.applySprinkle (SprinkleReport{});
    EXPECT_EQ (p.statusLine, silenceText);
    EXPECT_TRUE (p.sprinkled.load());
    EXPECT_EQ (recorder.infoChanges, 1);
    EXPECT_TRUE (recorder.events.empty());
}

// The audio thread's end-of-block count must not undo a cancel and restart
// that the message thread made while the block was being captured.
TEST (SprinkleScan, RestartDuringABlockStartsFromZero)
{
    TestProcessor p;
    constexpr int blockSize = 4096;
    p.prepareToPlay (48000.0, blockSize);

    std::atomic<bool> running{true};
    std::atomic<long long> samplesFed{0};
    std::thread audio ([&]
                       {
                           Feeder feeder (48000.0, blockSize);
                           while (running.load())
                           {
                               feeder.feed (p, 1);
                               samplesFed.fetch_add (blockSize);
                           } });

    // Keeps the largest overshoot seen in any round; a value above 0 means that samples from
    // before a restart were counted.
    int worstExcess = 0;
    for (int round = 0; round < 300; ++round)
    {
        p.toggleSprinkle();
        // Waits for at least 32768 captured samples, so a stale count carried over a restart would
        // stand well clear of the two-block allowance of 8192.
        while (p.captureCount.load() < 8 * blockSize)
            std::this_thread::yield();

        // Read before the restart, so blocks fed in between can only enlarge the allowance and not
        // cause a false failure.
        const auto fedBefore = samplesFed.load();
        p.toggleSprinkle(); // cancel
        p.toggleSprinkle(); // restart
        for (int i = 0; i < 50; ++i)
        {
            // The count is read before the fed total. In the other order, a block finishing
            // between the two reads would look like excess.
            const auto count = p.captureCount.load();
            const auto fedSince = samplesFed.load() - fedBefore;
            // At most one block in flight at the restart plus one finishing now.
            worstExcess = std::max (worstExcess, (int) (count - fedSince - 2 * blockSize));
            std::this_thread::yield();
        }
        // Returns to idle so that the first toggle of the next round is a start and not a cancel.
        p.toggleSprinkle(); // cancel
    }

    // The audio thread uses p and the local atomics by reference, so it has to be joined before
    // they go out of scope.
    running.store (false);
    audio.join();
    p.stopTimer();
    EXPECT_LE (worstExcess, 0);
}

// prepareToPlay on the host's thread may resize the capture while the timer
// analyses it; run both at once (meaningful under ThreadSanitizer).
TEST (SprinkleScan, RePrepareDuringAnalysis)
{
    for (int round = 0; round < 4; ++round)
    {
        // A new processor each round starts with an empty status line, which the last check relies
        // on when the re-prepare wins the race.
        TestProcessor p;
        p.prepareToPlay (44100.0, 4410);
        p.toggleSprinkle();
        // Sixty blocks of 4410 samples are exactly six seconds at 44100 Hz. The capture is full,
        // so the timer callback goes on to analyse it.
        Feeder (44100.0, 4410).feed (p, 60);
        ASSERT_EQ (p.captureCount.load(), p.captureCapacity.load());

        std::atomic<bool> go{false};
        std::thread host ([&]
                          {
                              // The host thread spins until released, so that its prepareToPlay
                              // overlaps the timer callback as closely as possible. Both rates
                              // differ from 44100, which forces a resize to 288000 or 576000
                              // samples.
                              while (! go.load())
                                  std::this_thread::yield();
                              p.prepareToPlay (round % 2 == 0 ? 48000.0 : 96000.0, 512); });
        go.store (true);
        p.timerCallback();
        host.join();

        EXPECT_FALSE (p.isTimerRunning());
        EXPECT_NE (stateOf (p), SprinkleState::listening);
        // Either order is allowed. If the resize comes first, the scan is dropped and the status
        // stays empty; if the analysis comes first, its full result is shown. A partial or silent
        // result would mean the two had mixed.
        EXPECT_TRUE (p.statusLine.isEmpty() || p.statusLine.startsWith ("SPRINKLED  6 s heard")) << p.statusLine;
    }
}

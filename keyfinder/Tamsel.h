#pragma once

#include "KeyDetector.h"
#include "KeyResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orvane
{

/** A value-to-text function for a parameter: the value with a fixed number of
    decimals (0 = JUCE's general form, up to six significant digits) and a
    unit suffix such as " Hz". The maximum length is ignored. */
std::function<juce::String (float, int)> valueWithUnit (const juce::String& suffix, int decimals);

/** The key finder's audio processor.

    Audio passes through untouched. While listening, a mono mix of the first
    two input channels feeds the live detector on the audio thread; the board
    reads the detector's result on the message thread without a lock. Four
    analysis parameters, seven presets, state type "TAMSEL", latency 0.
*/
class Tamsel : public juce::AudioProcessor
{
public:
    static constexpr int numPrograms = 7;

    /** One preset row: bass weight %, low limit Hz, high limit Hz, memory s. */
    struct Preset
    {
        float bass, low, high, memory;
    };
    static const std::array<Preset, numPrograms>& presets();

    Tamsel();
    ~Tamsel() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return currentProgram.load (std::memory_order_relaxed); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();

    /** The live detector's ranking, chroma and tuning. Message thread. */
    KeyResult getLiveResult() const;

    KeyDetector& getDetector() noexcept { return *detector; }

    juce::AudioProcessorValueTreeState parameters;

    /** True while the live detector is fed; switched by the board only. */
    std::atomic<bool> listening{false};

private:
    // The VST3 wrapper processes without the callback lock, so neither may be used.
    using juce::AudioProcessor::getCallbackLock;
    using juce::AudioProcessor::suspendProcessing;

    template <typename Sample>
    void feedDetector (const juce::AudioBuffer<Sample>& buffer) noexcept;

    std::unique_ptr<KeyDetector> detector;
    std::vector<float> monoBuffer;
    std::atomic<int> currentProgram{0};

    // Raw values of "bass", "low", "high" and "memory", read atomically per block.
    std::array<std::atomic<float>*, 4> rawValues{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tamsel)
};

} // namespace orvane

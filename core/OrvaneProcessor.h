#pragma once

#include "PageBuffer.h"
#include "PluginSpec.h"
#include "SprinkleReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace orvane
{

/** State of the SPRINKLE scan. */
enum class SprinkleState : int
{
    idle = 0,
    listening = 1,
    done = 2
};

/** The audio processor every effect of the family derives from.

    It owns what the host sees (stereo "Input"/"Output" buses, one parameter per
    ParamSpec, seven programs, the saved state) and the audio road: each block is
    copied into a 64-bit work buffer and handed to processDsp in chunks of at most
    the prepared block size, with peaks, SPRINKLE capture and scope rings around it.

    Values the audio thread shares with the message thread are atomics; the road
    takes no lock and allocates nothing once prepareToPlay has run. Whatever the
    host hands in, the DSP sees only finite samples within sampleLimit, and the
    host gets nothing else back.
*/
class OrvaneProcessor : public juce::AudioProcessor, public juce::Timer
{
public:
    static constexpr int scopeRingSize = 16384;
    static constexpr int numMeters = 6;
    static constexpr int noiseCurvePoints = 128;
    static constexpr int numPrograms = 7;
    /** A block is captured only when its loudest sample exceeds this. */
    static constexpr float captureThreshold = 1.0e-4f;
    /** +40 dBFS. A sample beyond it, like a non-finite one, is no signal but a
        fault upstream or in the DSP: it reaches the DSP and the host as 0. */
    static constexpr double sampleLimit = 100.0;

    explicit OrvaneProcessor (const PluginSpec& spec);
    ~OrvaneProcessor() override;

    //==============================================================================
    /** Called at the end of every prepareToPlay; maxBlock is at least 32. */
    virtual void prepareDsp (double sampleRate, int maxBlock) = 0;

    /** Processes numSamples (<= maxBlock) samples of numChannels (1 or 2) channels
        in place. channels always points at two valid work channels.
    */
    virtual void processDsp (double* const* channels, int numChannels, int numSamples) = 0;

    /** Curve hooks, called on the message thread by the curve display. */
    virtual bool hasResponseCurve() { return false; }
    virtual double responseDbAt (double hz) { return 0.0; }
    virtual std::vector<double> bandSplitFrequencies() { return {}; }

    /** Maps a SPRINKLE report to suggested (id, value) pairs; message thread. */
    virtual ParamValueList suggestFromSprinkle (const SprinkleReport& report) { return {}; }

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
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

    //==============================================================================
    /** SPRINKLE: starts or cancels listening (message thread). */
    void toggleSprinkle();
    /** SPRINKLE timer, every 100 ms while listening (message thread). */
    void timerCallback() override;
    /** Applies the plug-in's suggestions for a report (message thread). */
    void applySprinkle (const SprinkleReport& report);

    //==============================================================================
    /** One float parameter per ParamSpec, in the specification's order and
        named by hostParamNames, inside groups named by groupNames (units for
        a VST3 host); the parameters' texts read the spec, which must outlive
        them.
    */
    static juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout (const PluginSpec& spec);

    const PluginSpec& getSpec() const noexcept { return *spec; }

    /** Makes the editor createEditor returns. The user-interface library
        installs it when a plug-in module loads; the core knows no editor and
        falls back to JUCE's generic one. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (OrvaneProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;

    /** Live raw value (own units) of the parameter at a ParamSpec position. */
    float getParamValue (int index) const noexcept { return paramValues[(size_t) index]->load (std::memory_order_relaxed); }

    //==============================================================================
    std::array<std::atomic<float>, 2> inputPeaks;  ///< linear, latest block, after the mono copy
    std::array<std::atomic<float>, 2> outputPeaks; ///< linear, latest block
    std::array<std::atomic<float>, numMeters> moduleMeters;
    std::array<std::atomic<float>, noiseCurvePoints> noiseCurve; ///< dB at 20 * 1000^(j/127) Hz
    std::atomic<bool> noiseCurveReady{false};
    /** Last output samples of channel 0 and 1; the newest is just behind scopeWriteIndex. */
    std::array<PageBuffer<std::atomic<float>>, 2> scopeRings;
    std::atomic<int> scopeWriteIndex{0};

protected:
    const PluginSpec* spec;

public:
    juce::AudioProcessorValueTreeState parameters;
    std::vector<std::atomic<float>*> paramValues; ///< raw values, ParamSpec order

protected:
    juce::AudioBuffer<double> workBuffer;

public:
    /** Set for each processDsp call: the road gave the DSP 0 for some of this
        chunk's input samples (not finite or beyond sampleLimit). Audio thread. */
    bool inputReplaced = false;
    std::atomic<int> currentProgram{0};
    /** SPRINKLE capture, left and right, captureCapacity long; read only once
        captureCount == captureCapacity. Its memory is present only while a scan
        listens: made by toggleSprinkle, given back when the scan ends. */
    std::array<PageBuffer<float>, 2> captureBuffers;
    std::atomic<int> captureCount{0};
    std::atomic<int> sprinkleState{(int) SprinkleState::idle};
    std::atomic<int> captureCapacity{0}; ///< six seconds at the prepared rate; 0 until prepared
    std::atomic<bool> sprinkled{false};  ///< a scan applied its suggestions; cleared by a preset
    juce::String statusLine;             ///< last SPRINKLE result (message thread)
    /** Held while the capture is resized (prepareToPlay), made present or given
        back (toggleSprinkle) or analysed (SPRINKLE timer). */
    std::mutex captureLock;
    /** Rate the capture was sized for; guarded by captureLock. */
    double captureRate = 0.0;

private:
    // The VST3 wrapper processes without the callback lock, so neither may be used.
    using juce::AudioProcessor::getCallbackLock;
    using juce::AudioProcessor::suspendProcessing;

    template <typename Sample>
    void processRoad (juce::AudioBuffer<Sample>& buffer) noexcept;
    /** Gives the capture's memory back; captureLock held. */
    void releaseCapture() noexcept;
    template <typename Sample>
    void appendToCapture (const juce::AudioBuffer<Sample>& buffer, int numProcessed) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneProcessor)
};

/** Position of the parameter with this id in the processor's specification, or -1. */
int paramIndex (const OrvaneProcessor& processor, const juce::String& id) noexcept;

} // namespace orvane

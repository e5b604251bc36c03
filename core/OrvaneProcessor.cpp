#include "OrvaneProcessor.h"

#include "ParamValueText.h"
#include "PresetNames.h"
#include "SavedState.h"

#include <cmath>

#if JUCE_INTEL
#include <xmmintrin.h>
#endif

namespace orvane
{

namespace
{
/** Sets flush-to-zero and denormals-are-zero for its lifetime and restores
    the caller's MXCSR afterwards.
*/
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if JUCE_INTEL
        saved = _mm_getcsr();
        _mm_setcsr (saved | 0x8000u | 0x0040u);
#endif
    }

    ~ScopedFlushDenormals() noexcept
    {
#if JUCE_INTEL
        _mm_setcsr (saved);
#endif
    }

private:
#if JUCE_INTEL
    unsigned int saved = 0;
#else
    juce::ScopedNoDenormals noDenormals;
#endif
};

float narrowFinite (double x) noexcept
{
    // Narrowing can overflow to infinity as well, so test after it.
    const auto f = (float) x;
    return std::isfinite (f) ? f : 0.0f;
}

double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }

template <typename Sample>
float channelMagnitude (const juce::AudioBuffer<Sample>& buffer, int channel, int numSamples) noexcept
{
    return (float) buffer.getMagnitude (channel, 0, numSamples);
}

juce::NormalisableRange<float> rangeFor (const ParamSpec& p)
{
    const auto interval = p.isDiscrete() ? 1.0f : 0.0f;
    auto skew = 1.0f;

    if (p.minValue < p.centre && p.centre < p.maxValue)
        skew = std::log (0.5f) / std::log ((p.centre - p.minValue) / (p.maxValue - p.minValue));

    return {p.minValue, p.maxValue, interval, skew};
}
} // namespace

//==============================================================================
OrvaneProcessor::OrvaneProcessor (const PluginSpec& specToUse)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , spec (&specToUse)
    , parameters (*this, nullptr, "ORVANE", buildParameterLayout (specToUse))
{
    for (auto* group : {&inputPeaks, &outputPeaks})
        for (auto& peak : *group)
            peak.store (0.0f);

    for (auto& meter : moduleMeters)
        meter.store (0.0f);

    for (auto& point : noiseCurve)
        point.store (0.0f);

    for (auto& ring : scopeRings)
        for (auto& sample : ring)
            sample.store (0.0f, std::memory_order_relaxed);

    for (const auto& p : spec->params)
        paramValues.push_back (parameters.getRawParameterValue (p.id));
}

OrvaneProcessor::~OrvaneProcessor()
{
    stopTimer();
}

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneProcessor::buildParameterLayout (const PluginSpec& specToUse)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& p : specToUse.params)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel (p.unit)
                              .withStringFromValueFunction ([p] (float value, int)
                                                            { return formatParamValue (p, value); })
                              .withValueFromStringFunction ([p] (const juce::String& text)
                                                            { return parseParamText (p, text); });

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{p.id, 1},
                                                                 p.name,
                                                                 rangeFor (p),
                                                                 p.defaultValue,
                                                                 attributes));
    }

    return layout;
}

const juce::String OrvaneProcessor::getName() const
{
    return spec->displayName;
}

//==============================================================================
void OrvaneProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto maxBlock = juce::jmax (32, maximumExpectedSamplesPerBlock);

    if (workBuffer.getNumChannels() != 2 || workBuffer.getNumSamples() != maxBlock)
    {
        workBuffer.setSize (2, maxBlock, false, true, true);
        workBuffer.clear();
    }

    // A scan in progress survives a re-prepare at the same rate.
    const auto capacity = sampleRate > 0.0 && sampleRate < 1.0e7 ? (int) (sampleRate * 6.0) : 0;

    if (capacity != captureCapacity.load())
    {
        const std::lock_guard<std::mutex> lock (captureLock);
        sprinkleState.store ((int) SprinkleState::idle);

        for (auto& capture : captureBuffers)
            capture.assign ((size_t) juce::jmax (0, capacity), 0.0f);

        captureCapacity.store (capacity);
        captureCount.store (0);
        captureRate = sampleRate;
    }

    prepareDsp (sampleRate, maxBlock);
}

bool OrvaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    if (out != mono && out != stereo)
        return false;

    if (in == out)
        return true;

    return spec->allowMono && in == mono && out == stereo;
}

void OrvaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processRoad (buffer);
}

void OrvaneProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processRoad (buffer);
}

template <typename Sample>
void OrvaneProcessor::processRoad (juce::AudioBuffer<Sample>& buffer) noexcept
{
    const ScopedFlushDenormals flushDenormals;

    const auto numBufferChannels = buffer.getNumChannels();
    const auto n = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    const auto numProcessed = juce::jmin (numOutputs, 2, numBufferChannels);

    if (numProcessed <= 0 || n <= 0)
        return;

    if (numInputs == 1 && numProcessed == 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, n);

    for (int ch = numInputs; ch < numBufferChannels; ++ch)
        if (!(numInputs == 1 && ch == 1))
            buffer.clear (ch, 0, n);

    // A host may play before preparing us: without a work buffer, pass through.
    const auto workSize = workBuffer.getNumSamples();

    if (workSize <= 0)
        return;

    for (int ch = 0; ch < numProcessed; ++ch)
        inputPeaks[(size_t) ch].store (channelMagnitude (buffer, ch, n), std::memory_order_relaxed);

    if (sprinkleState.load() == (int) SprinkleState::listening)
    {
        Sample loudest = 0;

        for (int ch = 0; ch < numBufferChannels; ++ch)
            loudest = juce::jmax (loudest, buffer.getMagnitude (ch, 0, n));

        if (loudest > (Sample) captureThreshold)
        {
            const auto capacity = juce::jmin (captureCapacity.load(), (int) captureBuffers[0].size(), (int) captureBuffers[1].size());
            const auto startCount = captureCount.load();
            auto count = startCount;
            const auto* left = buffer.getReadPointer (0);
            const auto* right = buffer.getReadPointer (numProcessed == 2 ? 1 : 0);

            for (int i = 0; i < n && count < capacity; ++i, ++count)
            {
                captureBuffers[0][(size_t) count] = (float) finiteOrZero ((double) left[i]);
                captureBuffers[1][(size_t) count] = (float) finiteOrZero ((double) right[i]);
            }

            // A cancel and restart during this block has reset the count; keep that reset.
            auto expected = startCount;
            captureCount.compare_exchange_strong (expected, count, std::memory_order_release, std::memory_order_relaxed);
        }
    }

    const auto wasClear = buffer.hasBeenCleared();
    auto* const* work = workBuffer.getArrayOfWritePointers();

    for (int start = 0; start < n; start += workSize)
    {
        const auto len = juce::jmin (n - start, workSize);

        for (int ch = 0; ch < numProcessed; ++ch)
        {
            const auto* src = buffer.getReadPointer (ch, start);

            // A non-finite input sample would stay in every filter state
            // downstream and silence the effect until the next prepare.
            for (int i = 0; i < len; ++i)
                work[ch][i] = wasClear ? 0.0 : finiteOrZero ((double) src[i]);
        }

        processDsp (work, numProcessed, len);

        for (int ch = 0; ch < numProcessed; ++ch)
        {
            auto* dst = buffer.getWritePointer (ch, start);

            for (int i = 0; i < len; ++i)
            {
                if constexpr (std::is_same_v<Sample, float>)
                    dst[i] = narrowFinite (work[ch][i]);
                else
                    dst[i] = finiteOrZero (work[ch][i]);
            }
        }
    }

    for (int ch = 0; ch < numProcessed; ++ch)
        outputPeaks[(size_t) ch].store (channelMagnitude (buffer, ch, n), std::memory_order_relaxed);

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (numProcessed == 2 ? 1 : 0);
    auto index = scopeWriteIndex.load (std::memory_order_relaxed);

    for (int i = 0; i < n; ++i)
    {
        scopeRings[0][(size_t) index].store ((float) left[i], std::memory_order_relaxed);
        scopeRings[1][(size_t) index].store ((float) right[i], std::memory_order_relaxed);
        index = (index + 1) & (scopeRingSize - 1);
    }

    scopeWriteIndex.store (index, std::memory_order_relaxed);
}

//==============================================================================
namespace
{
std::atomic<OrvaneProcessor::EditorFactory> editorFactory{nullptr};
}

void OrvaneProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    editorFactory.store (factory);
}

juce::AudioProcessorEditor* OrvaneProcessor::createEditor()
{
    if (auto* factory = editorFactory.load())
        return factory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
const juce::String OrvaneProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numPrograms)
        return {};

    return presetName()[index];
}

void OrvaneProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= numPrograms)
        return;

    currentProgram.store (index, std::memory_order_relaxed);
    sprinkled.store (false);

    const auto& preset = spec->presets[(size_t) index];

    for (const auto& p : spec->params)
    {
        auto value = p.defaultValue;

        for (const auto& entry : preset)
            if (entry.id == p.id)
                value = entry.value;

        auto* param = parameters.getParameter (p.id);

        if (param == nullptr)
            continue;

        value = value < p.minValue ? p.minValue : juce::jmin (p.maxValue, value);
        const auto& range = param->getNormalisableRange();
        param->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }

    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void OrvaneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeSavedState (parameters.copyState(), currentProgram.load (std::memory_order_relaxed), destData);
}

void OrvaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readSavedStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // Compared here rather than with hasTagName, which asserts on a case-only mismatch.
    const auto stateType = parameters.state.getType();

    if (!xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    // The root is renamed to our own type so later saves write "ORVANE" again.
    auto tree = adoptSavedState (*xml, stateType);
    conformToParameters (tree, *this);
    currentProgram.store (savedProgram (tree, numPrograms), std::memory_order_relaxed);

    parameters.replaceState (tree);
}

int paramIndex (const OrvaneProcessor& processor, const juce::String& id) noexcept
{
    return paramIndex (processor.getSpec(), id);
}

} // namespace orvane

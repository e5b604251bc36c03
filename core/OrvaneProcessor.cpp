#include "OrvaneProcessor.h"

#include "ParamValueText.h"
#include "PresetNames.h"
#include "SavedState.h"
#include "dsp/simd/FlushDenormals.h"
#include "dsp/simd/SampleCopy.h"

#include <cmath>

namespace orvane
{

namespace
{
/** A sample that is not finite or beyond the limit is no signal: it becomes 0,
    on the way into the DSP as on the way back to the host. */
inline double saneOrZero (double x) noexcept
{
    return std::abs (x) <= OrvaneProcessor::sampleLimit ? x : 0.0;
}

// The skew puts centre at the middle of the normalised range: for 0 to 100 with centre 25 it is
// log 0.5 / log 0.25 = 0.5, and 0.25^0.5 = 0.5. A centre on or outside either end would give no
// usable skew, so the range stays linear.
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

    // Fresh pages read as zero, so nothing is written here.
    for (auto& ring : scopeRings)
        if (!ring.resize (scopeRingSize))
            throw std::bad_alloc();

    for (const auto& p : spec->params)
        paramValues.push_back (parameters.getRawParameterValue (p.id));
}

OrvaneProcessor::~OrvaneProcessor()
{
    // The timer has to stop before the members its callback uses are destroyed; the Timer base is
    // torn down only after them.
    stopTimer();
}

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneProcessor::buildParameterLayout (const PluginSpec& specToUse)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto names = hostParamNames (specToUse);

    // Hosts list a group's parameters together, so a group holds one run of
    // the spec's order: the host's order stays the spec's.
    std::unique_ptr<juce::AudioProcessorParameterGroup> run;
    int runGroup = -1;
    juce::StringArray runIds;
    const auto endRun = [&]
    {
        if (run != nullptr)
            layout.add (std::move (run));
    };

    for (size_t i = 0; i < specToUse.params.size(); ++i)
    {
        const auto& p = specToUse.params[i];
        // A pointer, not a copy: it keeps both functions within std::function's
        // own storage instead of two heap copies of the spec per parameter.
        const auto* const param = &p;
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel (p.unit)
                              .withStringFromValueFunction ([param] (float value, int)
                                                            { return formatParamValue (*param, value); })
                              .withValueFromStringFunction ([param] (const juce::String& text)
                                                            { return parseParamText (*param, text); });

        auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{p.id, 1},
                                                                      names[(int) i],
                                                                      rangeFor (p),
                                                                      p.defaultValue,
                                                                      attributes);

        const auto& groupName = specToUse.groupNames[p.group];

        if (groupName.isEmpty())
        {
            endRun();
            layout.add (std::move (parameter));
            continue;
        }

        if (p.group != runGroup || run == nullptr)
        {
            endRun();
            runGroup = p.group;
            auto id = "group" + juce::String (p.group);
            // A group that comes back later in the order is a unit of its own.
            while (runIds.contains (id))
                id += "+";
            runIds.add (id);
            run = std::make_unique<juce::AudioProcessorParameterGroup> (id, groupName, "|");
        }

        run->addChild (std::move (parameter));
    }

    endRun();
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

    // The rings' memory is made here rather than by the audio thread's first
    // writes, whose page faults could wait on the process's memory lock.
    for (auto& ring : scopeRings)
        ring.commit();

    // A scan in progress survives a re-prepare at the same rate.
    const auto capacity = sampleRate > 0.0 && sampleRate < 1.0e7 ? (int) (sampleRate * 6.0) : 0;

    if (capacity != captureCapacity.load())
    {
        const std::lock_guard<std::mutex> lock (captureLock);
        sprinkleState.store ((int) SprinkleState::idle);

        // Address space only: the memory is made when a scan starts. Without
        // room for it, SPRINKLE stays off as before the first prepare.
        auto made = true;

        for (auto& capture : captureBuffers)
            made = capture.resize ((size_t) juce::jmax (0, capacity)) && made;

        captureCapacity.store (made ? capacity : 0);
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

    // Stereo to mono is refused. Matching mono buses have already been accepted above, so
    // allowMono decides only mono in to stereo out.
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
    const simd::ScopedFlushDenormals flushDenormals;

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

    if (sprinkleState.load() == (int) SprinkleState::listening)
        appendToCapture (buffer, numProcessed);

    const auto wasClear = buffer.hasBeenCleared();
    auto* const* work = workBuffer.getArrayOfWritePointers();
    auto* const* audio = buffer.getArrayOfWritePointers();
    std::array<double, 2> inputPeak{}, outputPeak{};
    auto ringIndex = scopeWriteIndex.load (std::memory_order_relaxed);

    for (int start = 0; start < n; start += workSize)
    {
        const auto len = juce::jmin (n - start, workSize);
        inputReplaced = false;

        // A non-finite or absurd input sample would stay in filter and
        // envelope states downstream and mute the effect long after it.
        for (int ch = 0; ch < numProcessed; ++ch)
        {
            if (wasClear)
                std::fill (work[ch], work[ch] + len, 0.0);
            else
                inputPeak[(size_t) ch] = std::max (simd::copyIn (audio[ch] + start, work[ch], len, sampleLimit, inputReplaced), inputPeak[(size_t) ch]);
        }

        processDsp (work, numProcessed, len);

        for (int ch = 0; ch < numProcessed; ++ch)
            outputPeak[(size_t) ch] = std::max (simd::copyOut (work[ch], audio[ch] + start, len, sampleLimit), outputPeak[(size_t) ch]);

        const auto* left = audio[0] + start;
        const auto* right = audio[numProcessed == 2 ? 1 : 0] + start;

        // Local pointers: the compiler would reload members after every atomic store.
        auto* const leftRing = scopeRings[0].data();
        auto* const rightRing = scopeRings[1].data();

        for (int i = 0; i < len;)
        {
            const auto run = juce::jmin (len - i, scopeRingSize - ringIndex);
            auto* const l = leftRing + ringIndex;
            auto* const r = rightRing + ringIndex;

            for (int k = 0; k < run; ++k)
            {
                l[k].store ((float) left[i + k], std::memory_order_relaxed);
                r[k].store ((float) right[i + k], std::memory_order_relaxed);
            }

            i += run;
            ringIndex = (ringIndex + run) & (scopeRingSize - 1);
        }
    }

    for (int ch = 0; ch < numProcessed; ++ch)
    {
        inputPeaks[(size_t) ch].store ((float) inputPeak[(size_t) ch], std::memory_order_relaxed);
        outputPeaks[(size_t) ch].store ((float) outputPeak[(size_t) ch], std::memory_order_relaxed);
    }

    scopeWriteIndex.store (ringIndex, std::memory_order_relaxed);
}

template <typename Sample>
void OrvaneProcessor::appendToCapture (const juce::AudioBuffer<Sample>& buffer, int numProcessed) noexcept
{
    const auto n = buffer.getNumSamples();
    Sample loudest = 0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        loudest = juce::jmax (loudest, buffer.getMagnitude (ch, 0, n));

    if (!(loudest > (Sample) captureThreshold))
        return;

    const auto capacity = juce::jmin (captureCapacity.load(), (int) captureBuffers[0].size(), (int) captureBuffers[1].size());
    const auto startCount = captureCount.load();
    auto count = startCount;
    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (numProcessed == 2 ? 1 : 0);

    for (int i = 0; i < n && count < capacity; ++i, ++count)
    {
        captureBuffers[0][(size_t) count] = (float) saneOrZero ((double) left[i]);
        captureBuffers[1][(size_t) count] = (float) saneOrZero ((double) right[i]);
    }

    // A cancel and restart during this block has reset the count; keep that reset.
    auto expected = startCount;
    captureCount.compare_exchange_strong (expected, count, std::memory_order_release, std::memory_order_relaxed);
}

//==============================================================================
namespace
{
std::atomic<OrvaneProcessor::EditorFactory> editorFactory{nullptr};
const juce::Identifier savedIdProperty ("id");
const juce::Identifier savedValueProperty ("value");
} // namespace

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
        // A parameter the preset omits returns to its default, so nothing carries over from the
        // previous program; if an id is listed twice, the last entry wins.
        auto value = p.defaultValue;

        for (const auto& entry : preset)
            if (entry.id == p.id)
                value = entry.value;

        auto* param = parameters.getParameter (p.id);

        if (param == nullptr)
            continue;

        // Clamped in the parameter's own units first, then snapped to the range's steps and
        // converted, because the host is given values from 0 to 1.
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

    // A value reaches its parameter as a normalised float and comes back
    // through the skewed range, which can move it by a rounding step; the
    // parameter state then writes the moved value into the tree, and the next
    // save would differ from the block the host gave us. So the saved values
    // are taken first and put back, wherever the parameter can hold them.
    std::vector<juce::var> savedValues (spec->params.size());

    for (size_t i = 0; i < spec->params.size(); ++i)
        savedValues[i] = tree.getChildWithProperty (savedIdProperty, spec->params[i].id).getProperty (savedValueProperty);

    parameters.replaceState (tree);

    for (size_t i = 0; i < spec->params.size(); ++i)
    {
        auto* param = parameters.getParameter (spec->params[i].id);
        const auto value = (float) savedValues[i];

        if (savedValues[i].isVoid() || param == nullptr || param->getNormalisableRange().snapToLegalValue (value) != value)
            continue;

        // The raw value first: the tree's change then finds nothing to set.
        paramValues[i]->store (value, std::memory_order_relaxed);
        tree.getChildWithProperty (savedIdProperty, spec->params[i].id).setProperty (savedValueProperty, savedValues[i], nullptr);
    }
}

int paramIndex (const OrvaneProcessor& processor, const juce::String& id) noexcept
{
    return paramIndex (processor.getSpec(), id);
}

} // namespace orvane

/*
 * Connects the key detector to a plug-in host. Blocks of either precision end in feedDetector,
 * which hands the current parameter values to one KeyDetector and pushes a mono mix into it,
 * leaving the host's buffer as it was. Results come back through getLiveResult, computed from the
 * same detector when asked for. prepareToPlay has to run first, because nothing is fed while the
 * mono buffer is empty. Presets and saved states change the parameters and the program index; the
 * detector sees the new values with the next block it is fed.
 */
#include "Tamsel.h"

#include "PresetNames.h"
#include "SavedState.h"
#include "TamselBoard.h"
#include "editor/FramedEditor.h"

namespace orvane
{
namespace
{
// The order is shared: rawValues, the indices 0 to 3 in feedDetector and the values array in
// setCurrentProgram all follow it, so a new order here means changing those too.
constexpr const char* parameterIds[] = {"bass", "low", "high", "memory"};

std::unique_ptr<juce::AudioParameterFloat> makeParameter (const char* id,
                                                          const char* name,
                                                          float minimum,
                                                          float maximum,
                                                          float defaultValue,
                                                          float skew,
                                                          const char* suffix)
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{id, 1},
        name,
        juce::NormalisableRange<float> (minimum, maximum, 0.0f, skew),
        defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (valueWithUnit (suffix, 0)));
}
} // namespace

std::function<juce::String (float, int)> valueWithUnit (const juce::String& suffix, int decimals)
{
    return [suffix, decimals] (float value, int)
    { return juce::String (value, decimals) + suffix; };
}

// Row k belongs to entry k of presetName(). A row too few would still compile and be filled with
// zeros.
const std::array<Tamsel::Preset, Tamsel::numPrograms>& Tamsel::presets()
{
    static const std::array<Preset, numPrograms> table{{
        {50.0f, 50.0f, 2100.0f, 0.0f},
        {90.0f, 40.0f, 1200.0f, 0.0f},
        {20.0f, 120.0f, 4000.0f, 0.0f},
        {10.0f, 200.0f, 5000.0f, 20.0f},
        {50.0f, 60.0f, 2100.0f, 30.0f},
        {40.0f, 50.0f, 2500.0f, 60.0f},
        {36.9f, 39.6f, 1926.0f, 0.0f},
    }};
    return table;
}

//==============================================================================
Tamsel::Tamsel()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "TAMSEL", buildParameterLayout())
    , detector (std::make_unique<KeyDetector>())
{
    // Looked up by name once, so that the audio thread only loads through the pointers, which stay
    // valid as long as parameters exists.
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (parameterIds[i]);
}

Tamsel::~Tamsel() = default;

juce::AudioProcessorValueTreeState::ParameterLayout Tamsel::buildParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeParameter ("bass", "Bass Weight", 0.0f, 100.0f, 50.0f, 1.0f, " %"));
    layout.add (makeParameter ("low", "Low Limit", 30.0f, 250.0f, 50.0f, 1.0f, " Hz"));
    // The skew of 0.5 gives the lower frequencies more knob travel: the middle position is 500 +
    // 4500 x 0.5^2 = 1625 Hz, not 2750 Hz.
    layout.add (makeParameter ("high", "High Limit", 500.0f, 5000.0f, 2100.0f, 0.5f, " Hz"));
    layout.add (makeParameter ("memory", "Memory", 0.0f, 60.0f, 0.0f, 1.0f, " s"));
    return layout;
}

const juce::String Tamsel::getName() const
{
    return "TAMSEL";
}

void Tamsel::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    detector->prepare (sampleRate);
    // The floor of 32 keeps the buffer usable when a host announces 0 samples. Blocks larger than
    // announced are split in feedDetector, so this buffer never has to grow on the audio thread.
    monoBuffer.assign ((size_t) juce::jmax (32, maximumExpectedSamplesPerBlock), 0.0f);
}

//==============================================================================
template <typename Sample>
void Tamsel::feedDetector (const juce::AudioBuffer<Sample>& buffer) noexcept
{
    if (!listening.load() || monoBuffer.empty())
        return;

    const auto value = [this] (size_t i)
    { return rawValues[i] != nullptr ? (double) rawValues[i]->load() : 0.0; };

    // Handed over before the samples, so a moved knob already counts for this block; the
    // percentage becomes the 0..1 the detector expects.
    detector->bassWeight = value (0) / 100.0;
    detector->lowHz = value (1);
    detector->highHz = value (2);
    detector->memorySeconds = value (3);

    const int channels = juce::jmin (2, buffer.getNumChannels());
    // At least 1, so a buffer without channels yields silence rather than 0 / 0.
    const double divisor = (double) juce::jmax (1, channels);
    const int chunk = (int) monoBuffer.size();
    const int numSamples = buffer.getNumSamples();

    // With a mono buffer of 512, a block of 1200 samples goes in as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = juce::jmin (chunk, numSamples - start);

        for (int i = 0; i < count; ++i)
        {
            double sum = 0.0;
            for (int c = 0; c < channels; ++c)
                sum += (double) buffer.getReadPointer (c)[start + i];
            monoBuffer[(size_t) i] = (float) (sum / divisor);
        }

        detector->pushSamples (monoBuffer.data(), count);
    }
}

void Tamsel::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    feedDetector (buffer);
}

void Tamsel::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    feedDetector (buffer);
}

KeyResult Tamsel::getLiveResult() const
{
    return computeKeyResult (*detector);
}

//==============================================================================
juce::AudioProcessorEditor* Tamsel::createEditor()
{
    return new FramedEditor (*this, std::make_unique<TamselBoard> (*this), tamselPalette);
}

void Tamsel::setCurrentProgram (int index)
{
    // As unsigned, a negative index becomes huge, so one comparison rejects both ends.
    if ((unsigned int) index >= (unsigned int) numPrograms)
        return;

    // Stored first, so a listener that reacts to the parameter changes below already reads the new
    // program.
    currentProgram.store (index, std::memory_order_relaxed);

    const auto& row = presets()[(size_t) index];
    const float values[] = {row.bass, row.low, row.high, row.memory};

    for (size_t i = 0; i < 4; ++i)
    {
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (parameterIds[i])))
        {
            const auto& range = p->getNormalisableRange();
            // The host works in 0..1, and values outside the range are clamped first: 2100 Hz on
            // the High Limit becomes sqrt (1600 / 4500), about 0.596.
            p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (values[i])));
        }
    }

    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String Tamsel::getProgramName (int index)
{
    if ((unsigned int) index >= (unsigned int) numPrograms)
        return {};
    return presetName()[index];
}

//==============================================================================
void Tamsel::getStateInformation (juce::MemoryBlock& destData)
{
    writeSavedState (parameters.copyState(), currentProgram.load (std::memory_order_relaxed), destData);
}

void Tamsel::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readSavedStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // Any tree is taken over; its root is renamed so later saves say "TAMSEL".
    // A value that is no finite number would reach the detector's search band,
    // so it is dropped and that parameter takes its default.
    auto tree = adoptSavedState (*xml, parameters.state.getType());
    conformToParameters (tree, *this);
    // Only the index is restored. Going through setCurrentProgram would overwrite the saved knob
    // positions with the preset's own values.
    currentProgram.store (savedProgram (tree, numPrograms), std::memory_order_relaxed);

    parameters.replaceState (tree);
}

bool Tamsel::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Input and output must match because processBlock neither copies nor clears channels: mono in
    // with stereo out is refused.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

} // namespace orvane

// The plug-in client's factory: JUCE's VST3 component and the standalone
// holder both build the processor through it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Tamsel();
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <type_traits>

namespace orvane::test
{

/** Calls a loaded VST3 plug-in's own process as a lean host does, past JUCE's
    hosting: one stereo bus each way, no parameter changes, events or
    transport. The instance must be prepared first.
*/
template <typename Sample>
struct DirectProcess
{
    explicit DirectProcess (juce::AudioPluginInstance& plugin)
    {
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;
        plugin.getExtensions (visitor);
        if (visitor.component != nullptr)
            visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
    }

    ~DirectProcess()
    {
        if (processor != nullptr)
            processor->release();
    }

    DirectProcess (const DirectProcess&) = delete;
    DirectProcess& operator= (const DirectProcess&) = delete;

    /** Calls process once; returns false when the wrapper refuses. */
    bool process (Sample* const* inputs, Sample* const* outputs, int numSamples)
    {
        namespace Vst = Steinberg::Vst;
        Vst::AudioBusBuffers in{}, out{};
        in.numChannels = out.numChannels = 2;
        if constexpr (std::is_same_v<Sample, float>)
        {
            in.channelBuffers32 = const_cast<float**> (inputs);
            out.channelBuffers32 = const_cast<float**> (outputs);
        }
        else
        {
            in.channelBuffers64 = const_cast<double**> (inputs);
            out.channelBuffers64 = const_cast<double**> (outputs);
        }

        Vst::ProcessData data{};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = std::is_same_v<Sample, float> ? Vst::kSample32 : Vst::kSample64;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        return processor->process (data) == Steinberg::kResultTrue;
    }

    Steinberg::Vst::IAudioProcessor* processor = nullptr;
};

} // namespace orvane::test

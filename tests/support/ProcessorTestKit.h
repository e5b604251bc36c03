#pragma once

// Small helpers for driving a family processor in-process from a test.
#include "OrvaneProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace orvane::test
{

/** Sets parameter `id` to a plain value, as a host's automation would. */
inline void setParam (OrvaneProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Tells the processor the rate and block size, as a host does before playback. */
inline void prepareAsHost (OrvaneProcessor& p, double rate = 48000.0, int block = 512)
{
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

/** Runs a whole buffer through processBlock in host-sized blocks, in place. */
inline void processInBlocks (OrvaneProcessor& p, juce::AudioBuffer<float>& audio, int block = 512)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = std::min (block, audio.getNumSamples() - start);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        p.processBlock (view, midi);
    }
}

/** A parameter list keyed by id. */
inline std::map<juce::String, float> asMap (const ParamValueList& list)
{
    std::map<juce::String, float> m;
    for (const auto& pv : list)
        m[pv.id] = pv.value;
    return m;
}

} // namespace orvane::test

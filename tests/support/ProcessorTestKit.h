#pragma once

// Small helpers for driving a family processor in-process from a test.
#include "OrvaneProcessor.h"

#include <gtest/gtest.h>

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

/** A parameter list keyed by id. */
inline std::map<juce::String, float> asMap (const ParamValueList& list)
{
    std::map<juce::String, float> m;
    for (const auto& pv : list)
        m[pv.id] = pv.value;
    return m;
}

} // namespace orvane::test

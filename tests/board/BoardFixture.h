#pragma once

#include "OrvaneProcessor.h"
#include "PluginSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane::test
{
/** A processor on a test specification: passes audio through and lets a
    test script its curve hooks. Its specification must outlive it. */
class TestProcessor : public OrvaneProcessor
{
public:
    explicit TestProcessor (const PluginSpec& spec)
        : OrvaneProcessor (spec)
    {
    }

    void prepareDsp (double, int) override {}
    void processDsp (double* const*, int, int) override {}

    bool hasResponseCurve() override { return response != nullptr; }
    double responseDbAt (double hz) override
    {
        highestResponseHz = juce::jmax (highestResponseHz, hz);
        return response != nullptr ? response (hz) : 0.0;
    }
    std::vector<double> bandSplitFrequencies() override { return splits; }

    std::function<double (double)> response;
    std::vector<double> splits;
    double highestResponseHz = 0.0;
};

/** A palette with distinct, easily probed colours. */
std::array<uint32_t, 6> testPalette();

/** A specification with one display kind and a few parameters of every
    kind: rider specs start with "target" and "range", rack specs carry the
    switches "on1".."on6" (with the values given in their defaults). */
PluginSpec makeDisplaySpec (DisplayKind kind);

/** n knobs in each of the given groups. */
PluginSpec makeKnobSpec (std::initializer_list<int> knobsPerGroup);

/** Fills both scope rings (ending at the write index) with a sine of the
    given frequency; the right ring gets rightGain times the left. */
void fillScope (OrvaneProcessor& p, double hz, double sampleRate, float amplitude, float rightGain);

/** Delivers pending messages (async clicks, attachment updates) for a while. */
void pumpMessages (int milliseconds);

/** Paints a component (children included) into an ARGB image at a scale. */
juce::Image render (juce::Component& c, float scale = 1.0f);

/** Writes an image as PNG under the test output folder; returns the file. */
juce::File savePng (const juce::Image& image, const juce::String& relativePath);
} // namespace orvane::test

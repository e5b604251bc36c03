/*
 * Builds the specifications, scope data and helpers that the board tests share. makeDisplaySpec
 * puts one display kind's parameters ahead of four common ones, and makeKnobSpec reuses its result
 * with the parameter and group lists replaced. A test hands the specification to a TestProcessor,
 * builds a board on it, lets pumpMessages deliver posted work and probes the picture that render
 * returns.
 */
#include "BoardFixture.h"
#include "TestEnvironment.h"

#include <cmath>

namespace juce
{
// JUCE's own message-loop step; the modal loop helpers are compiled out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane::test
{
std::array<uint32_t, 6> testPalette()
{
    return {0xff6a3df0, 0xff2fb7c9, 0xff20c060, 0xffe0307a, 0xff1b1030, 0xff2a2d6e};
}

PluginSpec makeDisplaySpec (DisplayKind kind)
{
    PluginSpec s;
    s.displayName = "TESTER";
    s.slug = "tester";
    s.category = "test bench";
    s.tagline = "a fixture for every screen";
    s.palette = testPalette();
    s.displayKind = kind;
    s.groupNames = {"Main", "Shape"};

    // Parameters pushed here come before the common ones and shift their indices: "drive" is
    // parameter 0 for vu, scope and curve, 2 for rider and 6 for rack.
    switch (kind)
    {
        case DisplayKind::rider:
            s.params.push_back (makeFloatParam ("target", "Target", "dB", -60.0f, 0.0f, -18.0f, 0.0f, 0, 1));
            s.params.push_back (makeFloatParam ("range", "Range", "dB", 0.0f, 12.0f, 6.0f, 0.0f, 0, 1));
            s.moduleNames = {"RIDE", "LEVEL"};
            break;
        case DisplayKind::rack:
            for (int k = 1; k <= 6; ++k)
            {
                auto p = makeChoiceParam (("on" + juce::String (k)).toRawUTF8(), ("L" + juce::String (k)).toRawUTF8(), {"OFF", "ON"});
                p.group = 1;
                s.params.push_back (p);
            }
            s.moduleNames = {"EQ", "COMP", "DE-ESS", "HARM", "OPTO", "WIDTH"};
            break;
        case DisplayKind::vu:
            s.moduleNames = {"GAIN REDUCTION", "GATE"};
            break;
        case DisplayKind::scope:
            s.moduleNames = {"CORRELATION"};
            break;
        case DisplayKind::curve:
            s.moduleNames = {"LOW", "MID", "HIGH", "AIR"};
            s.curveBandCount = 4;
            break;
    }

    s.params.push_back (makeFloatParam ("drive", "Drive", "%", 0.0f, 100.0f, 50.0f, 0.0f, 0, 0));
    s.params.push_back (makeFloatParam ("freq", "Freq", "Hz", 20.0f, 20000.0f, 1000.0f, 1000.0f, 1, 0));
    ParamSpec mode;
    mode.id = "mode";
    mode.name = "Mode";
    mode.maxValue = 2.0f;
    mode.group = 1;
    mode.choices = {"SOFT", "HARD", "WILD"};
    s.params.push_back (mode);
    s.params.push_back (makeFloatParam ("out", "Output", "dB", -24.0f, 24.0f, 0.0f, 0.0f, 1, 1));
    return s;
}

PluginSpec makeKnobSpec (std::initializer_list<int> knobsPerGroup)
{
    PluginSpec s = makeDisplaySpec (DisplayKind::curve);
    s.params.clear();
    s.groupNames.clear();
    int g = 0;
    for (const int n : knobsPerGroup)
    {
        s.groupNames.add ("Group " + juce::String (g + 1));
        for (int i = 0; i < n; ++i)
        {
            // Group and knob number together keep the ids unique, such as "k1_0" for the first
            // knob of the second group. Parameters run group by group, so with {10, 8, 1} the
            // third group's knob is parameter 18.
            const auto id = "k" + juce::String (g) + "_" + juce::String (i);
            s.params.push_back (makeFloatParam (id.toRawUTF8(), "Knob", "%", 0.0f, 100.0f, 50.0f, 0.0f, g, 0));
        }
        ++g;
    }
    return s;
}

void fillScope (OrvaneProcessor& p, double hz, double sampleRate, float amplitude, float rightGain)
{
    const int wi = p.scopeWriteIndex.load();
    for (int i = 0; i < OrvaneProcessor::scopeRingSize; ++i)
    {
        // Sample i counts back from the newest one, just behind the index.
        const int age = OrvaneProcessor::scopeRingSize - i;
        // The mask also wraps negative differences, which needs a ring size that is a power of
        // two. With the index at 0, the oldest sample goes to slot 0 and the newest to the last
        // slot.
        const auto slot = (size_t) ((wi - age) & (OrvaneProcessor::scopeRingSize - 1));
        const auto v = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / sampleRate));
        p.scopeRings[0][slot].store (v);
        p.scopeRings[1][slot].store (v * rightGain);
    }
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // Runs until the deadline even when the queue is empty, so timers that fall due meanwhile
    // still fire; the 1 ms sleep keeps an idle wait from spinning.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

juce::Image render (juce::Component& c, float scale)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

juce::File savePng (const juce::Image& image, const juce::String& relativePath)
{
    const auto file = juce::File (ORVANE_TEST_OUTPUT_DIR).getChildFile (relativePath);
    test::makeFolder (file.getParentDirectory());
    // FileOutputStream appends to an existing file, so a picture left by an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace orvane::test

/*
 * Covers the path from a ParamSpec to what a host shows and reads back. The ValueText tests call
 * formatParamValue and parseParamText directly with tables of values and texts. The layout tests
 * build a PluginSpec, pass it through buildParameterLayout into Holder and inspect the resulting
 * JUCE parameters, where the same texts must appear again through getText and getValueForText. The
 * name tests check hostParamNames and the parameter tree.
 */
#include "OrvaneProcessor.h"
#include "ParamValueText.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane
{
namespace
{

// Only unit and decimals vary between cases. The range is wide enough to hold every value in the
// format table, and the zero before decimals is the group.
ParamSpec param (const char* unit, int decimals)
{
    return makeFloatParam ("p", "P", unit, -100000.0f, 100000.0f, 0.0f, 0.0f, 0, decimals);
}

TEST (ValueText, FormatsByUnitAndDecimals)
{
    struct Case
    {
        const char* unit;
        int decimals;
        float value;
        const char* text;
    };
    // Hz picks its form from the unrounded value: one decimal below 100, general notation up to
    // 1000, then kHz with two decimals, or one from 10000. So 99.96 stays in the lowest band and
    // prints 100.0, and 9999 becomes 9.999 kHz, which rounds to 10.00 rather than 10.0. Ratios
    // keep one decimal whatever the spec says and take no space before the unit, and a negative
    // value that rounds to zero keeps its sign.
    const Case cases[] = {
        {"Hz", 0, 1500.0f, "1.50 kHz"},
        {"Hz", 0, 12500.0f, "12.5 kHz"},
        {"Hz", 0, 39.6f, "39.6 Hz"},
        {"Hz", 0, 396.0f, "396 Hz"},
        {"Hz", 0, 99.96f, "100.0 Hz"}, // below 100: one decimal
        {"Hz", 0, 999.9f, "999.9 Hz"}, // zero decimals is general notation, not an integer
        {"Hz", 0, 396.5f, "396.5 Hz"},
        {"Hz", 0, 250.25f, "250.25 Hz"},
        {"Hz", 0, 1000.0f, "1.00 kHz"},
        {"Hz", 0, 9999.0f, "10.00 kHz"},
        {"Hz", 0, 10000.0f, "10.0 kHz"},
        {"Hz", 3, 20.0f, "20.0 Hz"}, // decimals do not apply to Hz
        {":1", 0, 4.0f, "4.0:1"},
        {":1", 2, 20.0f, "20.0:1"},
        {"dB", 1, -12.0f, "-12.0 dB"},
        {"dB", 1, -0.04f, "-0.0 dB"},
        {"", 2, 0.7f, "0.70"},
        {"%", 0, 100.0f, "100 %"},
        {"ms", 1, 0.1f, "0.1 ms"},
        {"ms", 0, 369.0f, "369 ms"},
        {"hz", 0, 1500.0f, "1500 hz"}, // unit match is exact
        {"s", 2, 1.005f, "1.00 s"},    // JUCE's rounding of the stored binary value
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatParamValue (param (c.unit, c.decimals), c.value), c.text) << c.unit << " " << c.value;
}

// The value is rounded to an index and then held within the list: 0.49 gives 0, 0.5 gives 1, -3
// ends at 0 and 7 at 1. NaN has to be settled before any conversion to int, which C++ leaves
// undefined for it, and it yields the first choice.
TEST (ValueText, ChoicesRoundHalfAwayAndClamp)
{
    const auto p = makeChoiceParam ("on", "On", {"OFF", "ON"});
    EXPECT_EQ (formatParamValue (p, 0.49f), "OFF");
    EXPECT_EQ (formatParamValue (p, 0.5f), "ON");
    EXPECT_EQ (formatParamValue (p, -3.0f), "OFF");
    EXPECT_EQ (formatParamValue (p, 7.0f), "ON");
    EXPECT_EQ (formatParamValue (p, std::nanf ("")), "OFF");
}

TEST (ValueText, TextsReadBack)
{
    const auto choice = makeChoiceParam ("on", "On", {"OFF", "ON"});
    const auto hz = param ("Hz", 0);
    const auto db = param ("dB", 1);

    struct Case
    {
        const ParamSpec* p;
        const char* text;
        float value;
    };
    // A choice text is first compared with the names, ignoring case, and otherwise read as a whole
    // number, so 1.7 gives 1 and a text without digits gives 0. The result is not held to the
    // parameter's range: -1 comes back as -1 from a two-entry choice, and a huge exponent gives
    // infinity although the dB range ends at 100000. Leading zeros in an exponent do not count
    // towards its size, so 1e000003 is still 1000.
    const Case cases[] = {
        {&choice, "on", 1.0f},
        {&choice, "OFF", 0.0f},
        {&choice, "1.7", 1.0f},
        {&choice, "ON ", 0.0f}, // a trailing space is not the choice
        {&choice, "-1", -1.0f},
        {&choice, "maybe", 0.0f},
        {&choice, "+1", 1.0f}, // the sign is optional both ways
        {&hz, "1.50 kHz", 1500.0f},
        {&hz, "12.5 kHz", 12500.0f},
        {&hz, "2k", 2000.0f},
        {&hz, "396 Hz", 396.0f},
        {&hz, "1.5", 1.5f},
        {&db, "-12.0 dB", -12.0f},
        {&db, "3 k", 3.0f}, // only Hz knows kilo
        {&db, "nan", 0.0f}, // never a NaN parameter value
        {&hz, "NaN kHz", 0.0f},
        // Digit runs no int holds saturate instead of overflowing.
        {&choice, "99999999999999", 1.0e9f},
        {&choice, "+-99999999999999", -1.0e9f},
        {&db, "1e99999999999", std::numeric_limits<float>::infinity()},
        {&db, "-2e-99999999999 dB", 0.0f},
        {&hz, "1e000003 Hz", 1000.0f},
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (parseParamText (*c.p, c.text), c.value) << c.text;
}

/** A processor holding nothing but a parameter layout. */
struct Holder : juce::AudioProcessor
{
    // Takes the layout by value and moves it on, because a ParameterLayout owns its parameters and
    // cannot be copied.
    explicit Holder (juce::AudioProcessorValueTreeState::ParameterLayout l)
        : state (*this, nullptr, "T", std::move (l))
    {
    }
    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    juce::AudioProcessorValueTreeState state;
};

TEST (ParamLayout, OneFloatParameterPerSpecWithRangeSkewAndTexts)
{
    PluginSpec s;
    // The value after the default is the centre, the one that should sit at the middle of the
    // host's control. Zero decimals on Freq leave its kHz text at two.
    s.params = {
        makeFloatParam ("f", "Freq", "Hz", 20.0f, 20000.0f, 1000.0f, 632.46f, 0, 0),
        makeFloatParam ("lo", "Lo", "dB", -10.0f, 10.0f, 0.0f, -10.0f, 0, 1),  // centre at an end
        makeFloatParam ("out", "Out", "dB", -10.0f, 10.0f, 0.0f, 30.0f, 0, 1), // centre outside
        makeChoiceParam ("sw", "Switch", {"A", "B", "C"}),
    };

    Holder holder (OrvaneProcessor::buildParameterLayout (s));

    const auto& params = holder.getParameters();
    ASSERT_EQ (params.size(), 4);

    auto* f = dynamic_cast<juce::AudioParameterFloat*> (params[0]);
    ASSERT_NE (f, nullptr);
    EXPECT_EQ (f->getParameterID(), "f");
    EXPECT_EQ (f->getVersionHint(), 1);
    EXPECT_EQ (f->getName (32), "Freq");
    EXPECT_EQ (f->getLabel(), "Hz");
    EXPECT_EQ (f->range.interval, 0.0f);
    // The centre becomes a skew: (632.46 - 20) / 19980 is about 0.0307, and log 0.5 / log 0.0307
    // is about 0.199. Raising the proportion to that power puts 632.46 at 0.5.
    EXPECT_NEAR (f->convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_FLOAT_EQ (f->get(), 1000.0f);
    // The cast reaches getText through the base class, as AudioParameterFloat overrides it
    // privately. Both text calls work on normalised values, hence the conversions around them.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (f)->getText (f->convertTo0to1 (1500.0f), 0), "1.50 kHz");
    EXPECT_NEAR (f->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (f)->getValueForText ("1.50 kHz")), 1500.0f, 0.01f);

    // These centres have no usable skew. At the lower end the proportion is 0, whose logarithm is
    // infinite, and 30 gives 40 / 20 = 2, which would make the skew -1. Both fall back to a linear
    // range, whose middle is 0.
    for (int i : {1, 2})
    {
        auto* linear = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        EXPECT_EQ (linear->range.skew, 1.0f);
        EXPECT_FLOAT_EQ (linear->convertFrom0to1 (0.5f), 0.0f);
    }

    // Three choices give the range 0 to 2 in steps of 1, on a float parameter rather than an
    // AudioParameterChoice. With no default given the value is 1, hence B.
    auto* sw = dynamic_cast<juce::AudioParameterFloat*> (params[3]);
    EXPECT_EQ (sw->range.interval, 1.0f);
    EXPECT_EQ (sw->range.end, 2.0f);
    EXPECT_EQ (sw->getCurrentValueAsText(), "B");
    EXPECT_FLOAT_EQ (sw->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (sw)->getValueForText ("c")), 2.0f);
}

TEST (HostParamNames, OnlyNamesThatLookAlikeChange)
{
    PluginSpec s;
    s.groupNames = {"Low", "Lo-Mid", "Layers", ""};
    const juce::StringArray offOn{"OFF", "ON"};
    s.params = {
        makeFloatParam ("t1", "Thresh", "dB", -60.0f, 0.0f, 0.0f, 0.0f, 0, 1),
        makeFloatParam ("t2", "THRESH", "dB", -60.0f, 0.0f, 0.0f, 0.0f, 1, 1), // case alone is no difference
        makeFloatParam ("d", "De-ess", "%", 0.0f, 100.0f, 0.0f, 0.0f, 1, 0),
        makeChoiceParam ("on", "De ess", offOn),             // nor punctuation
        makeChoiceParam ("m1", "Mode", {"A", "B"}, 0.0f, 0), // not an OFF/ON switch
        makeChoiceParam ("m2", "Mode", {"A", "B"}, 0.0f, 2),
        makeFloatParam ("out", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 3, 1),
        makeFloatParam ("o2", "Output", "dB", -18.0f, 18.0f, 0.0f, 0.0f, 3, 1), // no group name to tell them by
        makeFloatParam ("k", "Knee", "dB", 0.0f, 24.0f, 0.0f, 0.0f, 7, 1),      // beyond the groups
    };

    // The result runs parallel to s.params, one name per entry. Both Output entries stay equal, so
    // unique names are not guaranteed.
    const juce::StringArray expected{"Low Thresh", "Lo-Mid THRESH", "De-ess", "De ess On", "Low Mode", "Layers Mode", "Output", "Output", "Knee"};
    EXPECT_EQ (hostParamNames (s), expected);
}

TEST (HostParamNames, GroupsHoldRunsOfTheSpecOrder)
{
    PluginSpec s;
    s.groupNames = {"Tone", "Out"};
    // The groups run 0, 0, 1, 0, 5, 1, so group 0 is interrupted by c, and 5 has no entry in
    // groupNames.
    for (const auto& [id, group] : std::initializer_list<std::pair<const char*, int>>{{"a", 0}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", 5}, {"f", 1}})
        s.params.push_back (makeFloatParam (id, id, "", 0.0f, 1.0f, 0.0f, 0.0f, group, 1));

    Holder holder (OrvaneProcessor::buildParameterLayout (s));

    juce::StringArray order;
    for (const auto* p : holder.getParameters())
        order.add (dynamic_cast<const juce::AudioProcessorParameterWithID*> (p)->paramID);
    // Merging both Tone runs into one group would move d ahead of c and shift their parameter
    // indices.
    EXPECT_EQ (order.joinIntoString (" "), "a b c d e f");

    // A group that comes back later is a unit of its own; a parameter with no
    // group name stays outside every unit.
    juce::StringArray tree, ids;
    for (const auto* node : holder.getParameterTree())
    {
        if (const auto* group = node->getGroup())
        {
            tree.add (group->getName() + ":" + juce::String (group->getParameters (false).size()));
            ids.addIfNotAlreadyThere (group->getID());
        }
        else
        {
            tree.add ("-");
        }
    }
    // The dash is e, which sits at the top level between two groups, so it also keeps its place in
    // the order.
    EXPECT_EQ (tree.joinIntoString ("|"), "Tone:2|Out:1|Tone:1|-|Out:1");
    EXPECT_EQ (ids.size(), 4);
}

} // namespace
} // namespace orvane

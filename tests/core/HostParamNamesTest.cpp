/*
 * Checks two things drawn from a PluginSpec: the names hostParamNames gives its parameters, and
 * the order and grouping that buildParameterLayout presents to a host. The first test needs only
 * the spec. The second passes its spec to Holder, whose state member registers the parameters on
 * the processor, then reads them back as a flat list and as a tree.
 */
#include "OrvaneProcessor.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{

TEST (HostParamNames, OnlyNamesThatLookAlikeChange)
{
    PluginSpec s;
    // Group arguments index this list. Index 3 is an empty name and index 7 lies past the end, so
    // neither can supply a prefix.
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

    // Clashes are settled in two ways. Most take their group name in front, but an OFF/ON switch
    // takes the suffix On. That alone parts De ess from De-ess, so De-ess keeps its plain name.
    const juce::StringArray expected{"Low Thresh", "Lo-Mid THRESH", "De-ess", "De ess On", "Low Mode", "Layers Mode", "Output", "Output", "Knee"};
    EXPECT_EQ (hostParamNames (s), expected);
}

// The AudioProcessor base is built before state, so state can add parameters to *this in its
// constructor.
struct Holder : juce::AudioProcessor
{
    explicit Holder (const PluginSpec& s)
        : state (*this, nullptr, "T", OrvaneProcessor::buildParameterLayout (s))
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

TEST (HostParamNames, GroupsHoldRunsOfTheSpecOrder)
{
    PluginSpec s;
    s.groupNames = {"Tone", "Out"};
    for (const auto& [id, group] : std::initializer_list<std::pair<const char*, int>>{{"a", 0}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", 5}, {"f", 1}})
        s.params.push_back (makeFloatParam (id, id, "", 0.0f, 1.0f, 0.0f, 0.0f, group, 1));

    Holder holder (s);

    juce::StringArray order;
    for (const auto* p : holder.getParameters())
        order.add (dynamic_cast<const juce::AudioProcessorParameterWithID*> (p)->paramID);
    EXPECT_EQ (order.joinIntoString (" "), "a b c d e f");

    // A group that comes back later is a unit of its own; a parameter with no
    // group name stays outside every unit.
    juce::StringArray tree, ids;
    for (const auto* node : holder.getParameterTree())
    {
        if (const auto* group = node->getGroup())
        {
            // Counts direct children only. Here a and b make Tone:2, c makes Out:1, and d opens a
            // second Tone.
            tree.add (group->getName() + ":" + juce::String (group->getParameters (false).size()));
            ids.addIfNotAlreadyThere (group->getID());
        }
        else
        {
            tree.add ("-");
        }
    }
    EXPECT_EQ (tree.joinIntoString ("|"), "Tone:2|Out:1|Tone:1|-|Out:1");
    // Four groups share two names, so the ID has to come from more than the name.
    EXPECT_EQ (ids.size(), 4);
}

} // namespace
} // namespace orvane

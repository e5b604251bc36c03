// A host that compares chunks marks a project modified when a state it loaded
// does not save back to the same bytes.
#include "TestHost.h"

#include <gtest/gtest.h>

namespace
{
using orvane::TestHost;

const char* const plugins[] = {"Wendro", "Nubrel", "Krevin", "Doskel", "Pirrow", "Lunvik", "Marnet", "Hobrin", "Yarrel", "Jaskow", "Vorrin", "Tamsel"};

/** The state after moving every parameter to a pseudo-random point, as a
    user's session would have it. */
juce::MemoryBlock movedState (juce::AudioPluginInstance& plugin, int seed)
{
    juce::Random random (seed);
    for (int i = 0; i < plugin.getParameters().size(); ++i)
        TestHost::setParameter (plugin, i, random.nextFloat());
    return TestHost::pluginState (plugin);
}

/** The XML text of a state, for failure messages. */
std::string xmlOf (const juce::MemoryBlock& block)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString() : std::string();
}
} // namespace

TEST (StateRoundTrip, ALoadedStateSavesBackToTheSameBytes)
{
    TestHost host;

    for (const auto* name : plugins)
    {
        SCOPED_TRACE (name);
        auto source = host.load (name);
        ASSERT_NE (source, nullptr);
        const auto defaults = TestHost::pluginState (*source);
        std::vector<juce::MemoryBlock> states{defaults};
        for (int program = 0; program < source->getNumPrograms(); ++program)
        {
            source->setCurrentProgram (program);
            states.push_back (TestHost::pluginState (*source));
        }
        for (int seed = 1; seed <= 3; ++seed)
            states.push_back (movedState (*source, seed));

        // Each state into a fresh instance, and all of them in turn into one
        // instance that has held the others before.
        auto reused = host.load (name);
        ASSERT_NE (reused, nullptr);
        for (size_t k = 0; k < states.size(); ++k)
        {
            SCOPED_TRACE ("state " + juce::String ((int) k));
            auto fresh = host.load (name);
            TestHost::setPluginState (*fresh, states[k]);
            EXPECT_EQ (xmlOf (TestHost::pluginState (*fresh)), xmlOf (states[k]));
            EXPECT_EQ (TestHost::pluginState (*fresh), states[k]);

            for (const auto& earlier : {states[(k + 3) % states.size()], states[(k + 5) % states.size()]})
                TestHost::setPluginState (*reused, earlier);
            TestHost::setPluginState (*reused, states[k]);
            const auto again = TestHost::pluginState (*reused);
            EXPECT_EQ (xmlOf (again), xmlOf (states[k]));
            EXPECT_EQ (again, states[k]);
        }
    }
}

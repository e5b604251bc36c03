// The built "ORVANE Tamsel.vst3" driven as a host drives it.
#include "FactoryCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using orvane::TestHost;

TEST (TamselModule, FactoryListsAnFxEffectUnderTheFamilyVendor)
{
    // The second argument is the four-character code the factory is checked against, together with
    // the name.
    orvane::expectFamilyFactory ("Tamsel", "Tmsl");

    orvane::ModuleFactory m (TestHost::bundleFor ("Tamsel"));
    // JUCE plug-ins define this function for their wrapper. Here it must not be visible among the
    // symbols the module exports.
    EXPECT_EQ (m.library.getFunction ("createPluginFilter"), nullptr);
}

TEST (TamselModule, ScannerSeesAStereoEffectWithoutMidi)
{
    orvane::expectScannedAsFamilyEffect ("Tamsel");
}

TEST (TamselModule, HostSeesParametersProgramsStateAndUnchangedAudio)
{
    TestHost host;
    juce::String error;
    auto plugin = host.load ("Tamsel", 48000.0, 512, &error);
    // The load error becomes part of the failure message, and the test stops before the null
    // pointer is used.
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    const char* names[] = {"Bass Weight", "Low Limit", "High Limit", "Memory"};
    for (int i = 0; i < 4; ++i)
    {
        auto* p = TestHost::parameter (*plugin, i);
        ASSERT_NE (p, nullptr) << i;
        EXPECT_EQ (p->getName (100), names[i]);
    }
    // The host passes the normalised value and gets text with the unit back, so this covers the
    // conversion as well as the default.
    EXPECT_EQ (TestHost::parameter (*plugin, 2)->getText (TestHost::parameter (*plugin, 2)->getValue(), 100), "2100 Hz");

    ASSERT_EQ (plugin->getNumPrograms(), 7);
    EXPECT_EQ (plugin->getProgramName (0), "P1 Forest Rain");
    EXPECT_EQ (plugin->getProgramName (6), "P7 Triad Resonance");
    // The last program has fractional values, which makes it a good subject for the state check
    // below.
    plugin->setCurrentProgram (6);
    EXPECT_EQ (plugin->getCurrentProgram(), 6);

    const auto state = TestHost::pluginState (*plugin);
    // The plug-in's state is XML inside JUCE's binary wrapper, so it can be unpacked and read by
    // attribute.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TAMSEL");
    EXPECT_EQ (xml->getIntAttribute ("program"), 6);
    // The values of program 6. They pass through normalised floats on the way, hence the tolerance
    // of 0.02.
    const std::pair<const char*, double> preset[] = {{"bass", 36.9}, {"low", 39.6}, {"high", 1926.0}, {"memory", 0.0}};
    for (const auto& [id, value] : preset)
    {
        auto* param = xml->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_NEAR (param->getDoubleAttribute ("value"), value, 0.02) << id;
    }

    auto other = host.load ("Tamsel", 48000.0, 512, &error);
    ASSERT_NE (other, nullptr) << error;
    TestHost::setPluginState (*other, state);
    // Saving from the second instance must give the same bytes, not merely similar values.
    EXPECT_EQ (TestHost::pluginState (*other), state);

    // A fixed seed gives the same noise in each run.
    juce::Random random (3);
    juce::AudioBuffer<float> in (2, 512 * 8);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < in.getNumSamples(); ++i)
            in.setSample (c, i, random.nextFloat() - 0.5f);
    // Processing overwrites its buffer, so the copy goes in and the original stays as the
    // reference.
    auto out = in;
    TestHost::processInBlocks (*plugin, out, 512);
    // Comparing memory demands identical bits; even a gain of almost exactly one would fail.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (in.getReadPointer (c), out.getReadPointer (c), sizeof (float) * (size_t) in.getNumSamples()), 0);

    juce::AudioBuffer<double> din (2, 512);
    // The two channels differ, so swapped channels would be noticed.
    for (int i = 0; i < 512; ++i)
        din.setSample (0, i, std::sin (0.01 * i)), din.setSample (1, i, -0.25);
    // The plug-in is prepared again before it receives double blocks.
    TestHost::prepare (*plugin, 48000.0, 512, true);
    auto dout = din;
    TestHost::processInBlocks (*plugin, dout, 512);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (din.getReadPointer (c), dout.getReadPointer (c), sizeof (double) * 512), 0);

    // Declared after the plug-in, so the editor is destroyed while its processor still exists.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
}

} // namespace

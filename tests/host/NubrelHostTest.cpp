/*
 * Drives the Nubrel plug-in through a real host instance and checks its parameters, programs,
 * saved state, bus layouts and audio. The fixture loads a fresh instance for each test, so changes
 * made in one do not leak into the next. Parameters are set by index as normalised values from 0
 * to 1, while state blocks hold them by id in plain units; decode and makeBlock read and build
 * such blocks. Audio tests feed a generated signal through the plug-in and mostly compare levels
 * with the input or between two runs.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace
{
using orvane::TestHost;

constexpr int numParams = 28;
constexpr double rate = 48000.0;
constexpr int block = 512;

// The order is the plug-in's parameter order. Tests address parameters by position here (0 is x1,
// 26 is mix), and defaults and paramRows are parallel arrays, so an insertion must be made in all
// three and in the literal indices below.
const char* const paramIds[numParams] = {"x1", "x2", "x3", "t1", "r1", "g1", "t2", "r2", "g2", "t3", "r3", "g3", "t4", "r4", "g4", "fa_f", "fa_q", "fa_t", "fa_r", "fb_f", "fb_q", "fb_t", "fb_r", "att", "rel", "knee", "mix", "out"};

// Plain units as written to the state, not normalised values: 396 is in Hz, -18 in dB and 100 in
// percent.
const float defaults[numParams] = {396, 639, 963, -18, 3, 0, -18, 3, 0, -18, 3, 0, -18, 3, 0, 3960, 2, -30, -4, 9630, 2, -30, -3, 10, 120, 6, 100, 0};

using ValueMap = std::map<juce::String, float>;

/** The parameter values and program of a state block the plug-in wrote. */
struct DecodedState
{
    juce::String rootName;
    // Stays -1 when the block cannot be read or has no program attribute, which keeps that case
    // distinct from program 0.
    int program = -1;
    ValueMap values;
};

// An unreadable block gives an empty result instead of a failure, so callers notice it through the
// missing root name, program or values.
DecodedState decode (const juce::MemoryBlock& block)
{
    DecodedState s;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
    {
        s.rootName = xml->getTagName();
        s.program = xml->getIntAttribute ("program", -1);

        // If an id occurs twice the later value wins, so a count of the map's entries is a count
        // of distinct ids.
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            s.values[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");
    }

    return s;
}

// Starts from the full default set and overwrites the named ids, so the result has a value for
// each parameter. For example {"mix", 60} gives mix 60 and leaves x1 at 396. A misspelt id would
// add an extra entry rather than be rejected.
ValueMap withPreset (std::initializer_list<std::pair<const char*, float>> changes)
{
    ValueMap m;

    for (int i = 0; i < numParams; ++i)
        m[paramIds[i]] = defaults[i];

    for (const auto& [id, value] : changes)
        m[id] = value;

    return m;
}

// Wraps text in JUCE's binary XML framing: a four-byte magic number, a four-byte little-endian
// byte count, the UTF-8 text and a closing zero. The count excludes header and terminator, so a
// 100-byte text gives a 109-byte block.
juce::MemoryBlock makeBlock (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    // The stream may grow the block beyond what was written; flushing trims it to the real size
    // before it is returned.
    out.flush();
    return block;
}

/** Pink-ish noise with a transient every 0.25 s, fixed seed. */
juce::AudioBuffer<float> testSignal (int numChannels, int numSamples, float gain)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    // The standard fixes this generator's sequence but not how normal_distribution uses it, so
    // samples can differ between standard libraries. Compare results with the input, not with
    // stored numbers.
    std::mt19937 rng (1234);
    std::normal_distribution<float> noise (0.0f, 1.0f);
    float lp = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // A one-pole low-pass tilts the noise towards low frequencies; the smaller unfiltered part
        // added below keeps some energy in the upper bands.
        lp = 0.97f * lp + 0.03f * noise (rng);
        auto x = gain * (0.6f * lp * 4.0f + 0.1f * noise (rng));

        // At 48 kHz, 12000 samples are 0.25 s and the 200-sample burst lasts about 4 ms. The sine
        // is about 382 Hz and its phase follows i, so bursts need not start at zero.
        if (i % 12000 < 200)
            x += gain * std::sin (0.05f * (float) i);

        // Channels after the first carry the same signal at 0.8 of the level, so swapped channels
        // would show up.
        for (int ch = 0; ch < numChannels; ++ch)
            audio.setSample (ch, i, ch == 0 ? x : 0.8f * x);
    }

    return audio;
}

double rms (const juce::AudioBuffer<float>& a, int channel)
{
    return a.getRMSLevel (channel, 0, a.getNumSamples());
}

class NubrelHost : public ::testing::Test
{
protected:
    // The fatal assertion here makes GoogleTest skip the test body, so tests can use plugin
    // without a null check.
    void SetUp() override
    {
        juce::String error;
        plugin = host.load ("Nubrel", rate, block, &error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    ValueMap stateValues() { return decode (TestHost::pluginState (*plugin)).values; }

    // Declared before plugin so that it is destroyed after it; the instance must not outlive the
    // host that loaded it.
    TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

//==============================================================================
struct ParamRow
{
    const char* name;
    const char* label;
    const char* defaultText;
    const char* minText;
    const char* midText; // at half travel: the skew centre
    const char* maxText;
};

// Rows follow paramIds. The middle text reveals the skew: half travel of X Low shows 400 Hz, where
// a linear range from 40 to 2000 Hz would show 1020 Hz. Thresholds are linear, with -30 dB halfway
// between -60 and 0.
const ParamRow paramRows[numParams] = {
    {"X Low", "Hz", "396 Hz", "40.0 Hz", "400 Hz", "2.00 kHz"},
    {"X Mid", "Hz", "639 Hz", "80.0 Hz", "800 Hz", "5.00 kHz"},
    {"X High", "Hz", "963 Hz", "150 Hz", "1.50 kHz", "16.0 kHz"},
    {"Low Thresh", "dB", "-18.0 dB", "-60.0 dB", "-30.0 dB", "0.0 dB"},
    {"Low Ratio", ":1", "3.0:1", "1.0:1", "4.0:1", "20.0:1"},
    {"Low Gain", "dB", "0.0 dB", "-12.0 dB", "0.0 dB", "12.0 dB"},
    {"Lo-Mid Thresh", "dB", "-18.0 dB", "-60.0 dB", "-30.0 dB", "0.0 dB"},
    {"Lo-Mid Ratio", ":1", "3.0:1", "1.0:1", "4.0:1", "20.0:1"},
    {"Lo-Mid Gain", "dB", "0.0 dB", "-12.0 dB", "0.0 dB", "12.0 dB"},
    {"Hi-Mid Thresh", "dB", "-18.0 dB", "-60.0 dB", "-30.0 dB", "0.0 dB"},
    {"Hi-Mid Ratio", ":1", "3.0:1", "1.0:1", "4.0:1", "20.0:1"},
    {"Hi-Mid Gain", "dB", "0.0 dB", "-12.0 dB", "0.0 dB", "12.0 dB"},
    {"High Thresh", "dB", "-18.0 dB", "-60.0 dB", "-30.0 dB", "0.0 dB"},
    {"High Ratio", ":1", "3.0:1", "1.0:1", "4.0:1", "20.0:1"},
    {"High Gain", "dB", "0.0 dB", "-12.0 dB", "0.0 dB", "12.0 dB"},
    {"Float A Freq", "Hz", "3.96 kHz", "1.00 kHz", "4.00 kHz", "16.0 kHz"},
    {"Float A Q", "", "2.00", "0.30", "2.00", "8.00"},
    {"Float A Thresh", "dB", "-30.0 dB", "-60.0 dB", "-30.0 dB", "0.0 dB"},
    {"Float A Range", "dB", "-4.0 dB", "-18.0 dB", "0.0 dB", "18.0 dB"},
    {"Float B Freq", "Hz", "9.63 kHz", "1.00 kHz", "6.00 kHz", "20.0 kHz"},
    {"Float B Q", "", "2.00", "0.30", "2.00", "8.00"},
    {"Float B Thresh", "dB", "-30.0 dB", "-60.0 dB", "-30.0 dB", "0.0 dB"},
    {"Float B Range", "dB", "-3.0 dB", "-18.0 dB", "0.0 dB", "18.0 dB"},
    {"Attack", "ms", "10.0 ms", "0.1 ms", "15.0 ms", "200.0 ms"},
    {"Release", "ms", "120 ms", "10 ms", "200 ms", "2000 ms"},
    {"Knee", "dB", "6.0 dB", "0.0 dB", "12.0 dB", "24.0 dB"},
    {"Mix", "%", "100 %", "0 %", "50 %", "100 %"},
    {"Output", "dB", "0.0 dB", "-18.0 dB", "0.0 dB", "18.0 dB"},
};

TEST_F (NubrelHost, EveryParameterShowsItsNameLabelDefaultAndTexts)
{
    const auto& params = plugin->getParameters();
    // Only a lower bound, because the wrapper may append parameters. It also has to be fatal,
    // since the loop indexes the first 28 entries.
    ASSERT_GE (params.size(), numParams);

    for (int i = 0; i < numParams; ++i)
    {
        const auto& row = paramRows[i];
        SCOPED_TRACE (paramIds[i]);
        auto* p = params[i];
        EXPECT_EQ (p->getName (64), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), row.defaultText);
        EXPECT_EQ (p->getText (0.0f, 64), row.minText);
        EXPECT_EQ (p->getText (0.5f, 64), row.midText);
        EXPECT_EQ (p->getText (1.0f, 64), row.maxText);
        // The current value is checked as well as the declared default: a new instance must
        // actually start at its defaults.
        EXPECT_EQ (p->getText (p->getValue(), 64), row.defaultText);
    }

    // Anything beyond ours is what JUCE's wrapper adds (bypass, program), never automation of ours.
    for (int i = numParams; i < params.size(); ++i)
        EXPECT_TRUE (params[i]->getName (64) == "Bypass" || params[i]->getName (64) == "Program") << params[i]->getName (64);
}

TEST_F (NubrelHost, TypedTextsReadBackInTheParametersUnits)
{
    struct Case
    {
        int index;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {0, "1.50 kHz", "1.50 kHz"}, // read as 1500, not 1.5 (which would clamp to 40)
        {0, "1.5k", "1.50 kHz"},
        {0, "250", "250 Hz"},
        {19, "12.5 kHz", "12.5 kHz"},
        {3, "-24 dB", "-24.0 dB"},
        {4, "4.0:1", "4.0:1"},
        {26, "60 %", "60 %"},
        {16, "nan", "0.30"}, // no number reads as 0, clamped; a NaN Q would silence the plug-in
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto* p = TestHost::parameter (*plugin, c.index);
        // The text becomes a normalised value and is formatted back without setting the parameter,
        // so the cases are independent. The shown text can differ from the typed one: "1.5k" comes
        // back as "1.50 kHz".
        EXPECT_EQ (p->getText (p->getValueForText (c.typed), 64), c.shown);
    }
}

TEST_F (NubrelHost, AutomationReachesTheState)
{
    auto* x1 = TestHost::parameter (*plugin, 0);
    // setParameter takes normalised values, so the text is converted first. The 0.5 given to mix
    // below is half of 0 to 100 %, hence the 50 expected in the state.
    TestHost::setParameter (*plugin, 0, x1->getValueForText ("1.50 kHz"));
    TestHost::setParameter (*plugin, 26, 0.5f);

    auto values = stateValues();
    EXPECT_NEAR (values["x1"], 1500.0f, 0.1f);
    EXPECT_NEAR (values["mix"], 50.0f, 0.01f);
}

//==============================================================================
TEST_F (NubrelHost, ListsTheSevenSharedPrograms)
{
    const char* names[] = {"P1 Forest Rain", "P2 Deep Sea Breath", "P3 Canyon Wind", "P4 Morning Birdsong", "P5 Tidal Harmony", "P6 Aurora Glow", "P7 Triad Resonance"};
    ASSERT_EQ (plugin->getNumPrograms(), 7);

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]);

    EXPECT_EQ (decode (TestHost::pluginState (*plugin)).program, 0);
}

TEST_F (NubrelHost, EachProgramSetsItsValuesAndDefaultsTheRest)
{
    // Indexed by program number. Ids left out of a row are expected at their default, not at
    // whatever the previous program set.
    const ValueMap expected[7] = {
        withPreset ({{"t1", -22}, {"t2", -20}, {"t3", -20}, {"t4", -24}, {"r4", 2.5f}, {"att", 18}, {"rel", 260}, {"fb_r", -2}}),
        withPreset ({{"x1", 120}, {"x2", 396}, {"x3", 2400}, {"t1", -26}, {"r1", 4}, {"g1", 2}, {"rel", 400}, {"att", 25}, {"fa_r", 0}, {"fb_r", 0}}),
        withPreset ({{"x1", 200}, {"x2", 1200}, {"x3", 5000}, {"t3", -26}, {"r3", 5}, {"t4", -28}, {"r4", 4}, {"fa_f", 5200}, {"fa_r", -6}, {"att", 3}, {"rel", 90}}),
        withPreset ({{"x1", 250}, {"x2", 2000}, {"x3", 8000}, {"t4", -30}, {"r4", 2}, {"g4", 2.5f}, {"fa_f", 3200}, {"fa_r", -5}, {"fb_f", 7400}, {"fb_r", -6}, {"att", 1}, {"rel", 60}}),
        withPreset ({{"t1", -16}, {"t2", -16}, {"t3", -16}, {"t4", -16}, {"r1", 2}, {"r2", 2}, {"r3", 2}, {"r4", 2}, {"rel", 600}, {"att", 40}, {"mix", 60}}),
        withPreset ({{"x1", 150}, {"x2", 900}, {"x3", 6000}, {"t4", -20}, {"g4", 3}, {"fb_f", 12000}, {"fb_r", 4}, {"fb_t", -40}, {"knee", 12}, {"rel", 300}}),
        withPreset ({{"x1", 396}, {"x2", 639}, {"x3", 963}, {"t1", -21}, {"t2", -24}, {"t3", -27}, {"r1", 3}, {"r2", 6}, {"r3", 9}, {"fa_f", 3960}, {"fb_f", 9630}, {"fa_q", 3}, {"fb_q", 6}, {"fa_r", -3}, {"fb_r", -6}, {"att", 3}, {"rel", 369}, {"knee", 9}}),
    };

    // Starting from a changed parameter shows that unnamed ones go back to default.
    TestHost::setParameter (*plugin, 5, 1.0f);

    // The mixed order exposes leftovers. Program 4 does not name g1, so it must undo the 12 dB set
    // above; program 1 then sets g1 to 2, and program 6, which does not name it either, must bring
    // it back to 0.
    for (int k : {4, 1, 6, 0, 2, 5, 3})
    {
        SCOPED_TRACE (k);
        plugin->setCurrentProgram (k);
        const auto state = decode (TestHost::pluginState (*plugin));
        EXPECT_EQ (state.program, k);
        // Checked before the lookups below, because at() throws if an id is missing.
        ASSERT_EQ ((int) state.values.size(), numParams);

        // Values pass through normalised floats, so the tolerance scales with size: about 0.12 for
        // 12000 Hz, but 0.0001 where 0 is expected.
        for (const auto& [id, value] : expected[k])
            EXPECT_NEAR (state.values.at (id), value, std::abs (value) * 1.0e-5f + 1.0e-4f) << id;
    }
}

TEST_F (NubrelHost, ProgramChangesTheSound)
{
    const auto input = testSignal (2, 48000, 0.5f);
    auto byDefault = input;
    TestHost::processInBlocks (*plugin, byDefault, block);

    plugin->setCurrentProgram (4); // mix 60 %, gentler ratios
    // The second run is prepared again so that it does not simply continue the first; both start
    // from the same input copy.
    TestHost::prepare (*plugin, rate, block);
    auto tidal = input;
    TestHost::processInBlocks (*plugin, tidal, block);

    // Default settings compress a -6 dBFS signal audibly; the 60 % mix lets more through.
    EXPECT_LT (rms (byDefault, 0), 0.9 * rms (input, 0));
    EXPECT_GT (rms (tidal, 0), 1.05 * rms (byDefault, 0));
}

//==============================================================================
TEST_F (NubrelHost, StateBlockIsJuceBinaryXmlOfTheParameterTree)
{
    plugin->setCurrentProgram (2);
    // This local hides the block size constant for the rest of the test.
    const auto block = TestHost::pluginState (*plugin);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);

    EXPECT_EQ (bytes[0], 'V');
    EXPECT_EQ (bytes[1], 'C');
    EXPECT_EQ (bytes[2], '2');
    EXPECT_EQ (bytes[3], '!');
    // Nine bytes are framing: four of magic, four of length and the final zero. A 1009-byte block
    // must therefore store 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ORVANE");
    EXPECT_EQ (xml->getStringAttribute ("program"), "2");
    // An exact count: parameters added by the wrapper must not appear in the plug-in's state.
    ASSERT_EQ (xml->getNumChildElements(), numParams);

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_TRUE (child->hasAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }

    // Program 2 sets x2 to 1200, while the default is 639, so this shows that the program's values
    // were written and not the defaults.
    EXPECT_NEAR (decode (block).values["x2"], 1200.0f, 0.01f);
}

TEST_F (NubrelHost, StateRoundTripsByteIdenticalIntoAFreshInstance)
{
    // A host delivers a program change with the next block: let it land first.
    plugin->setCurrentProgram (5);
    juce::AudioBuffer<float> scratch (2, block);
    scratch.clear();
    TestHost::processInBlocks (*plugin, scratch, block);
    // Program 5 names neither attack nor output, so these edits show that the state keeps values
    // changed after the program was chosen. The block processed next lets them arrive before the
    // state is read.
    TestHost::setParameter (*plugin, 23, 0.3f);
    TestHost::setParameter (*plugin, 27, 0.9f);
    TestHost::processInBlocks (*plugin, scratch, block);
    const auto saved = TestHost::pluginState (*plugin);

    auto other = host.load ("Nubrel");
    ASSERT_NE (other, nullptr);
    TestHost::setPluginState (*other, saved);
    EXPECT_EQ (TestHost::pluginState (*other), saved);
    EXPECT_EQ (decode (TestHost::pluginState (*other)).program, 5);

    // The restored instance sounds like the saved one.
    auto a = testSignal (2, 24000, 0.5f);
    auto b = a;
    // Samples are compared exactly, so both instances need the same starting point. This one has
    // already processed blocks and is prepared again, whereas the other has only been loaded and
    // restored.
    TestHost::prepare (*plugin, rate, block);
    TestHost::processInBlocks (*plugin, a, block);
    TestHost::processInBlocks (*other, b, block);

    // Fatal assertions stop at the first differing sample instead of reporting up to 48000 of
    // them.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << " " << i;
}

TEST_F (NubrelHost, RefusedBlocksChangeNothing)
{
    // Program 3 sets x1 to 250, which the text replacements below search for. Another program here
    // would leave them without a match.
    plugin->setCurrentProgram (3);
    const auto before = TestHost::pluginState (*plugin);
    const auto good = juce::String (juce::CharPointer_UTF8 ((const char*) before.getData() + 8), before.getSize() - 9);

    // Well-formed XML with a valid frame, so only the root name can cause the refusal. The x1 of
    // 900 would show in the state if the block were accepted.
    auto tamsel = good.replace ("<ORVANE", "<TAMSEL").replace ("</ORVANE>", "</TAMSEL>").replace ("x1\" value=\"250", "x1\" value=\"900");
    auto badMagic = makeBlock (good.replace ("x1\" value=\"250", "x1\" value=\"900"));
    static_cast<char*> (badMagic.getData())[0] = 'W';
    auto zeroLength = makeBlock (good);
    juce::ByteOrder::littleEndianInt (zeroLength.getData());
    // Clears the stored length, bytes 4 to 7, while magic and text stay intact.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);

    // The cut-off and non-XML texts get a correct frame, so the text itself has to be refused. The
    // 8-byte block ends right after the header, and the last one holds no data at all.
    const juce::MemoryBlock refused[] = {
        makeBlock (tamsel),
        badMagic,
        zeroLength,
        makeBlock ("<ORVANE program=\"1\"><PARAM id=\"x1\""),
        makeBlock ("not xml at all"),
        juce::MemoryBlock (before.getData(), 8),
        juce::MemoryBlock(),
    };

    for (size_t i = 0; i < std::size (refused); ++i)
    {
        SCOPED_TRACE (i);
        TestHost::setPluginState (*plugin, refused[i]);
        // Whole blocks are compared after each attempt, so a change to the program or to a single
        // parameter fails at the input that caused it.
        EXPECT_EQ (TestHost::pluginState (*plugin), before);
    }
}

TEST_F (NubrelHost, RestoredProgramIsClampedAndTheRootMatchedIgnoringCase)
{
    struct Case
    {
        const char* xml;
        int program;
        float x1;
    };
    // Valid programs run from 0 to 6, so 9 becomes 6 and -3 becomes 0; a missing attribute also
    // gives 0. The lower-case root is accepted but written back in upper case.
    const Case cases[] = {
        {"<ORVANE program=\"9\"><PARAM id=\"x1\" value=\"700\"/></ORVANE>", 6, 700.0f},
        {"<ORVANE program=\"-3\"><PARAM id=\"x1\" value=\"710\"/></ORVANE>", 0, 710.0f},
        {"<ORVANE><PARAM id=\"x1\" value=\"720\"/></ORVANE>", 0, 720.0f},
        {"<orvane program=\"4\"><PARAM id=\"x1\" value=\"730\"/></orvane>", 4, 730.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        // Program 2 has x1 at 200 and matches no expected number, so a restore that did nothing
        // would fail in each case.
        plugin->setCurrentProgram (2);
        TestHost::setPluginState (*plugin, makeBlock (c.xml));
        const auto state = decode (TestHost::pluginState (*plugin));
        EXPECT_EQ (state.rootName, "ORVANE");
        EXPECT_EQ (state.program, c.program);
        EXPECT_NEAR (state.values.at ("x1"), c.x1, 0.01f);
    }
}

//==============================================================================
TEST_F (NubrelHost, BusLayoutRules)
{
    using Set = juce::AudioChannelSet;
    const auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");

    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Order matters, as the layout carries over between cases. The first leaves the plug-in in
    // mono, the three refused ones must keep it there, and the last returns it to stereo.
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), false}, // Nubrel does not allow mono into stereo
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::stereo(), Set::stereo(), true},
    };

    // Bus arrangements are negotiated while a plug-in is inactive, so processing is shut down
    // before the first change.
    plugin->releaseResources();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription());
        const auto before = plugin->getBusesLayout();
        const auto wanted = layout (c.in, c.out);
        EXPECT_EQ (plugin->setBusesLayout (wanted), c.accepted);
        EXPECT_TRUE (plugin->getBusesLayout() == (c.accepted ? wanted : before));
    }
}

TEST_F (NubrelHost, ProcessesInSingleAndDoublePrecisionAlike)
{
    EXPECT_TRUE (plugin->supportsDoublePrecisionProcessing());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);

    const auto input = testSignal (2, 48000, 0.5f);
    auto single = input;
    TestHost::processInBlocks (*plugin, single, block);

    // Filled from the same float samples, so any difference in the outputs comes from the
    // processing and not from the input.
    juce::AudioBuffer<double> dbl (2, input.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            dbl.setSample (ch, i, input.getSample (ch, i));

    TestHost::prepare (*plugin, rate, block, true);
    TestHost::processInBlocks (*plugin, dbl, block);

    // Shows that the signal was really compressed; two untouched copies would also agree with each
    // other.
    EXPECT_LT (rms (single, 0), 0.9 * rms (input, 0));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // A NaN or infinity is reported as such here, before the difference is tested. The
            // tolerance of 0.00001 is about -100 dBFS.
            ASSERT_TRUE (std::isfinite (single.getSample (ch, i)));
            ASSERT_NEAR (single.getSample (ch, i), dbl.getSample (ch, i), 1.0e-5) << ch << " " << i;
        }
}

TEST_F (NubrelHost, ProcessesMonoInMonoOut)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    plugin->releaseResources();
    ASSERT_TRUE (plugin->setBusesLayout (mono));
    TestHost::prepare (*plugin, rate, block);
    // The buffers below have one channel, so processing must not go on if the layout change did
    // not take effect.
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 1);

    const auto input = testSignal (1, 48000, 0.5f);
    auto out = input;
    TestHost::processInBlocks (*plugin, out, block);

    EXPECT_LT (rms (out, 0), 0.9 * rms (input, 0));
    // The lower bound catches a nearly silent output, which would pass the compression check
    // above.
    EXPECT_GT (rms (out, 0), 0.1 * rms (input, 0));
}

TEST_F (NubrelHost, SilenceStaysSilentAndUnityPassesTheBandSum)
{
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    TestHost::processInBlocks (*plugin, silence, block);
    // Exact zero is required: even a tiny offset or residue from the filters would fail.
    EXPECT_EQ (silence.getMagnitude (0, 4096), 0.0f);

    // Ratio 1 everywhere and both floating ranges 0: only the network's phase remains.
    for (int index : {4, 7, 10, 13})
        TestHost::setParameter (*plugin, index, 0.0f);
    // Half travel of a range parameter is 0.0 dB, whereas zero travel would be -18 dB. For the
    // ratios above, zero travel is 1.0:1.
    for (int index : {18, 22})
        TestHost::setParameter (*plugin, index, 0.5f);

    const auto input = testSignal (2, 48000, 0.5f);
    auto out = input;
    TestHost::processInBlocks (*plugin, out, block);
    // Phase shifts change individual samples but hardly the level, so RMS is compared, within 2 %.
    // Band gains and output are still at 0 dB and mix at 100 %, which this check depends on.
    EXPECT_NEAR (rms (out, 0), rms (input, 0), 0.02 * rms (input, 0));
}

} // namespace

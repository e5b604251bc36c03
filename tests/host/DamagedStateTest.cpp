/*
 * Loads damaged saved states into plug-in instances and checks that bad content is refused or
 * limited, that the audio stays finite and that what is saved afterwards loads again. The fixture
 * moves one instance away from its defaults and records its saved bytes and settings; the tests
 * damage copies of those bytes, or of the plug-in's own XML, and load them into this or another
 * instance. settings() turns what an instance saves into a map, and expectSameSettings compares
 * two such maps.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

// Saved states as a damaged project hands them back: the component's whole
// VST3 state, JUCE's private trailer included, mutated and loaded through
// JUCE's own VST3 hosting into every bundle.
namespace
{
using orvane::TestHost;

constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr size_t magicSize = 15; // "JUCEPrivateData"
// The state ends with the private data, its size in 8 bytes and the 15-byte magic, so the size
// field starts 23 bytes before the end. Another 8 bytes stand ahead of the private data, which is
// where the extra 8 in the bounds below comes from.
constexpr size_t sizeFieldFromEnd = magicSize + 8;

const char* const bundles[] = {"Wendro", "Nubrel", "Krevin", "Doskel", "Pirrow", "Lunvik", "Marnet", "Hobrin", "Yarrel", "Jaskow", "Vorrin", "Tamsel"};

juce::uint64 sizeField (const juce::MemoryBlock& state)
{
    juce::uint64 size = 0;
    std::memcpy (&size, static_cast<const char*> (state.getData()) + state.getSize() - sizeFieldFromEnd, 8);
    return juce::ByteOrder::swapIfBigEndian (size);
}

juce::MemoryBlock withSizeField (juce::MemoryBlock state, juce::uint64 size)
{
    size = juce::ByteOrder::swapIfBigEndian (size);
    std::memcpy (static_cast<char*> (state.getData()) + state.getSize() - sizeFieldFromEnd, &size, 8);
    return state;
}

// Bits count from the lowest of byte 0: bit 13 is mask 0x20 in byte 1. The index must be below 8
// times the size.
juce::MemoryBlock flipped (juce::MemoryBlock state, size_t bit)
{
    static_cast<juce::uint8*> (state.getData())[bit / 8] ^= (juce::uint8) (1u << (bit % 8));
    return state;
}

/** The program and parameter values the plug-in itself saves. */
std::map<juce::String, double> settings (juce::AudioPluginInstance& plugin)
{
    // Stays empty when the block does not parse as XML. Two empty maps compare as equal, so
    // callers have to make sure that there is something to compare.
    std::map<juce::String, double> values;
    const auto block = TestHost::pluginState (plugin);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
    {
        values["program"] = xml->getIntAttribute ("program", -1);
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    }
    return values;
}

// ASSERT_EQ leaves this helper only, not the calling test. Maps of equal size with differing ids
// make at() throw. The tolerance grows with the value: 1e-5 at 0, about 0.2 at 20000.
void expectSameSettings (const std::map<juce::String, double>& expected,
                         const std::map<juce::String, double>& actual,
                         const juce::String& what)
{
    ASSERT_EQ (expected.size(), actual.size()) << what;
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (value, actual.at (id), 1e-5 * (1.0 + std::abs (value))) << what << ", " << id;
}

/** A text in JUCE's binary XML wrapper, whatever the text holds. */
juce::MemoryBlock binaryXml (const juce::MemoryBlock& text)
{
    // Writes four bytes of magic, four of text length, the text and a closing zero. The tests that
    // unwrap a state skip 8 bytes and take 9 off the size for this reason.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getSize());
    out.write (text.getData(), text.getSize());
    out.writeByte (0);
    out.flush();
    return block;
}

/** Parameter changes reach a VST3 plug-in with the next block. */
void settle (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> scratch (2, block);
    scratch.clear();
    TestHost::processInBlocks (plugin, scratch, block);
}

// plugin is the instance whose state gets damaged; probe is a second one of the same bundle, still
// at its defaults when a test body begins. A fatal failure in SetUp keeps the body from running,
// so the bodies can rely on what is asserted there.
class DamagedState : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load (GetParam(), rate, block, &error);
        probe = host.load (GetParam(), rate, block, &error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_NE (probe, nullptr) << error;

        // A state away from the defaults, bypass on, so that a load shows.
        plugin->setCurrentProgram (3);
        if (auto* bypass = plugin->getBypassParameter())
            bypass->setValueNotifyingHost (1.0f);
        settle (*plugin);

        saved = TestHost::componentState (*plugin);
        savedSettings = settings (*plugin);
        ASSERT_GT (savedSettings.size(), 1u);
        ASSERT_GT (saved.getSize(), sizeFieldFromEnd + 8);
        ASSERT_EQ (std::memcmp (static_cast<const char*> (saved.getData()) + saved.getSize() - magicSize, "JUCEPrivateData", magicSize), 0);
        // Keeps the subtraction that finds the start of the tail from wrapping below zero.
        ASSERT_LE (sizeField (saved) + sizeFieldFromEnd + 8, saved.getSize());
    }

    /** Loads a damaged state, then checks that the instance still runs and
        that what it saves now loads into another instance.
    */
    void loadAndCheck (const juce::MemoryBlock& damaged, const juce::String& what)
    {
        // The instance is not reset between calls, so the effects of successive damaged states can
        // add up. The block processed next also carries the loaded values into the plug-in, which
        // is why just the probe needs settle().
        TestHost::setPluginState (*plugin, damaged);

        juce::AudioBuffer<float> audio (2, block);
        for (int i = 0; i < block; ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, 0.3f * (float) std::sin (0.05 * i + ch));
        TestHost::processInBlocks (*plugin, audio, block);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                if (!std::isfinite (audio.getSample (ch, i)))
                    FAIL() << what << ": non-finite output";

        const auto again = TestHost::componentState (*plugin);
        ASSERT_GT (again.getSize(), 0u) << what;
        TestHost::setPluginState (*probe, again);
        settle (*probe);
        expectSameSettings (settings (*plugin), settings (*probe), what + ", saved again");
    }

    /** The instance's own saved tree, to be damaged by a test. */
    std::unique_ptr<juce::XmlElement> ownStateXml()
    {
        const auto own = TestHost::pluginState (*plugin);
        return juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    }

    static juce::MemoryBlock stateOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        return state;
    }

    orvane::TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin, probe;
    juce::MemoryBlock saved;
    std::map<juce::String, double> savedSettings;
};

TEST_P (DamagedState, WellFormedStateRoundTripsWithItsBypass)
{
    TestHost::setPluginState (*probe, saved);
    EXPECT_EQ (TestHost::componentState (*probe), saved);
    expectSameSettings (savedSettings, settings (*probe), "loaded");
    // Bypass is not among the settings compared above, as it travels in the trailer, so it needs
    // its own check.
    if (auto* bypass = probe->getBypassParameter())
        EXPECT_GE (bypass->getValue(), 0.5f);
}

TEST_P (DamagedState, DamagedValuesAreSavedAsTheValuesThatRun)
{
    auto xml = ownStateXml();
    ASSERT_NE (xml, nullptr);
    auto* huge = xml->getChildElement (0);
    auto* garbled = xml->getChildElement (1);
    auto* dropped = xml->getChildElement (2);
    ASSERT_NE (dropped, nullptr);
    // The ids are copied now because removing the element with true deletes it.
    const auto hugeId = huge->getStringAttribute ("id"), garbledId = garbled->getStringAttribute ("id"),
               droppedId = dropped->getStringAttribute ("id");
    huge->setAttribute ("value", "1e30");
    garbled->setAttribute ("value", "4\xc2\xb0.0");
    xml->removeChildElement (dropped, true);

    TestHost::setPluginState (*probe, stateOf (*xml));
    const auto loaded = settings (*probe);

    juce::String error;
    // Stays at its defaults until the last step and so supplies the value expected for the removed
    // parameter; loading into it earlier would void that comparison.
    auto fresh = host.load (GetParam(), rate, block, &error);
    ASSERT_NE (fresh, nullptr) << error;
    EXPECT_LT (loaded.at (hugeId), 1e29);
    // The garbled text runs and is saved as the plain number it starts with.
    garbled->setAttribute ("value", "4.0");
    // Loading a plain 4.0 gives the reference, which also holds where 4 is outside the parameter's
    // range and gets limited.
    auto other = host.load (GetParam(), rate, block, &error);
    ASSERT_NE (other, nullptr) << error;
    TestHost::setPluginState (*other, stateOf (*xml));
    EXPECT_EQ (loaded.at (garbledId), settings (*other).at (garbledId));
    EXPECT_FALSE (TestHost::pluginState (*probe).toString().contains ("\xc2\xb0"));
    EXPECT_EQ (loaded.at (droppedId), settings (*fresh).at (droppedId));

    // What was saved now loads to the same values anywhere.
    TestHost::setPluginState (*fresh, TestHost::pluginState (*probe));
    expectSameSettings (loaded, settings (*fresh), "saved again");
}

TEST_P (DamagedState, ValuesWithEndlessExponentsLoadAsTheirLimits)
{
    // JUCE's number reader overflows its int on an exponent this long; the
    // value must read as the same limit a four-digit exponent gives.
    auto xml = ownStateXml();
    ASSERT_NE (xml, nullptr);
    auto* large = xml->getChildElement (0);
    auto* small = xml->getChildElement (1);
    ASSERT_NE (small, nullptr);

    // Both runs rewrite the same tree but load into a new instance, so nothing carries over.
    // ASSERT_NE cannot be used in a lambda that returns a value, hence the explicit return of an
    // empty map.
    const auto loadedWith = [&] (const char* largeText, const char* smallText)
    {
        large->setAttribute ("value", largeText);
        small->setAttribute ("value", smallText);
        juce::String error;
        auto instance = host.load (GetParam(), rate, block, &error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance == nullptr)
            return std::map<juce::String, double>{};
        TestHost::setPluginState (*instance, stateOf (*xml));
        return settings (*instance);
    };

    // 99821186077 is beyond the 2147483647 a 32-bit int holds. The second text tends to zero and
    // also has leading zeros in its exponent.
    const auto endless = loadedWith ("1e99821186077", "-2.5e-000000099821186077");
    const auto bounded = loadedWith ("1e9999", "-2.5e-9999");
    ASSERT_FALSE (endless.empty());
    expectSameSettings (bounded, endless, "endless exponents");
}

TEST_P (DamagedState, TextThatIsNoWellFormedUtf8IsRefused)
{
    // The probe is at its defaults while the damaged text comes from the changed instance, so a
    // document that slipped through would show as different settings.
    const auto before = settings (*probe);
    const auto own = TestHost::pluginState (*plugin);

    // A lead byte with its continuation missing, a lone continuation, an
    // overlong form, a surrogate, a byte no UTF-8 has.
    const std::vector<std::vector<juce::uint8>> damages = {{0xf0}, {0x80}, {0xc0, 0xbc}, {0xed, 0xa0, 0x80}, {0xff}};

    // Inside the root's "program" value, where the rest of the document still parses.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (own.getData()) + 8), own.getSize() - 9);
    // Nine is the length of the search text, so this is the index of the value's first character.
    // When nothing is found it is 8, and the assertion stops the test.
    const auto at = text.indexOf ("program=\"") + 9;
    ASSERT_GT (at, 9);

    for (const auto& bytes : damages)
    {
        // The index counts characters but serves as a byte offset below, which agrees as long as
        // the text ahead of it is ASCII.
        juce::MemoryBlock xml;
        xml.append (text.toRawUTF8(), (size_t) at);
        xml.append (bytes.data(), bytes.size());
        xml.append (text.toRawUTF8() + at, text.getNumBytesAsUTF8() - (size_t) at);

        const auto damaged = binaryXml (xml);
        TestHost::setPluginState (*probe, damaged);
        expectSameSettings (before, settings (*probe), juce::String::toHexString (bytes.data(), (int) bytes.size()));
    }
}

TEST_P (DamagedState, ProcessingInstructionInsideTheTreeIsRefusedAtOnce)
{
    // JUCE's XML reader never returns from such a document.
    const auto before = settings (*probe);
    const auto own = TestHost::pluginState (*plugin);
    auto text = juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (own.getData()) + 8), own.getSize() - 9);
    // The instruction goes in behind the second '>' of the text; a length of 0 means that nothing
    // is replaced.
    const auto afterRoot = text.indexOfChar (1, '>') + 1;
    text = text.replaceSection (text.indexOfChar (afterRoot, '>') + 1, 0, "<?x?> text");

    const auto damaged = binaryXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    TestHost::setPluginState (*probe, damaged);
    expectSameSettings (before, settings (*probe), "processing instruction");
}

TEST_P (DamagedState, SizeFieldThatDoesNotFitLeavesTheTailUnreadButRestoresTheSettings)
{
    const auto n = (juce::uint64) saved.getSize();
    const auto privateSize = sizeField (saved);
    // The size must leave room for the 8 bytes ahead of the private data, so n - 31 is the largest
    // that fits and n - 30 the first that does not. 2^32 more keeps the low 32 bits right and so
    // exposes a narrowing; 2^63 and all ones are negative when read as signed. Zero leaves no
    // private data to read.
    const struct
    {
        const char* name;
        juce::uint64 size;
    } cases[] = {{"blob length", n - sizeFieldFromEnd},
                 {"one past the largest fit", n - sizeFieldFromEnd - 8 + 1},
                 {"2^32 more", privateSize + (1ull << 32)},
                 {"2^63", 1ull << 63},
                 {"all ones", ~0ull},
                 {"zero", 0}};

    for (const auto& c : cases)
    {
        // A fresh instance at its defaults shows whether the settings came through.
        juce::String error;
        auto fresh = host.load (GetParam(), rate, block, &error);
        ASSERT_NE (fresh, nullptr) << error;
        // The settings can still come through because the plug-in's own block carries its own
        // length, apart from the trailer.
        TestHost::setPluginState (*fresh, withSizeField (saved, c.size));
        expectSameSettings (savedSettings, settings (*fresh), c.name);
        if (auto* bypass = fresh->getBypassParameter())
            EXPECT_LT (bypass->getValue(), 0.5f) << c.name << ": the bypass comes only from a readable tail";
    }
}

// The truncation loop steps by 37 until 40 bytes before the tail and then by 1. A step of 37 from
// below that point still ends short of the tail, so no length within the tail is skipped.
TEST_P (DamagedState, MutatedStatesNeverCrashAndLeaveAWorkingInstance)
{
    const auto n = saved.getSize();
    const auto privateSize = (size_t) sizeField (saved);
    const auto tailStart = n - sizeFieldFromEnd - privateSize - 8;

    // Named shapes of damage.
    loadAndCheck (withSizeField (saved, n - sizeFieldFromEnd - 8), "largest size that fits");
    loadAndCheck (withSizeField (saved, n), "size of the whole state");
    // The last 23 bytes alone are a size field and the magic with nothing in front. The bare magic
    // tried further down is shorter still: a size field 8 bytes ahead of it would lie before the
    // data.
    juce::MemoryBlock loneTail (static_cast<const char*> (saved.getData()) + n - sizeFieldFromEnd, sizeFieldFromEnd);
    loadAndCheck (loneTail, "lone tail");
    loadAndCheck (withSizeField (loneTail, sizeFieldFromEnd), "lone tail claiming itself");
    loadAndCheck (juce::MemoryBlock ("JUCEPrivateData", magicSize), "lone magic");

    // Truncations: every length in the tail, a spread across the rest.
    for (size_t len = 0; len < n; len += (len + 40 >= tailStart ? 1 : 37))
        loadAndCheck (juce::MemoryBlock (saved.getData(), len), "truncated to " + juce::String ((int) len));

    // Every bit of the trailer, then bits anywhere (fixed seed).
    for (size_t bit = tailStart * 8; bit < n * 8; ++bit)
        loadAndCheck (flipped (saved, bit), "tail bit " + juce::String ((int) bit));

    std::mt19937 rng (20261230u);
    std::uniform_int_distribution<size_t> anyBit (0, n * 8 - 1);
    for (int i = 0; i < 300; ++i)
        loadAndCheck (flipped (saved, anyBit (rng)), "random flip " + juce::String (i));
    for (int i = 0; i < 100; ++i)
    {
        // Starts from the intact state again and takes 1 to 8 flips; a bit drawn twice is
        // restored.
        auto damaged = saved;
        for (int k = 0; k < 1 + i % 8; ++k)
            damaged = flipped (damaged, anyBit (rng));
        loadAndCheck (damaged, "random flips " + juce::String (i));
    }
}

INSTANTIATE_TEST_SUITE_P (EveryBundle, DamagedState, ::testing::ValuesIn (bundles));

} // namespace

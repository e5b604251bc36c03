/*
 * Tests the processor directly, without host or board: parameters, value texts, buses, programs,
 * saved state, untouched audio and what reaches the key detector. Generated chords are packed into
 * a buffer, handed over block by block as a host would do, and the detector's bins are then read
 * back as one flat list for exact comparison. The live tests first call prepareToPlay and then set
 * listening, since the detector gets nothing while listening is off and a new preparation empties
 * it.
 */
#include "Tamsel.h"
#include "AllocationCounter.h"
#include "KeySignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvane
{
namespace
{
using test::noteHz;
using test::renderChord;

// The chords are rendered and the processor is prepared at this same rate. If the two differed,
// the detector would hear other pitches.
constexpr double rate = 44100.0;

/** A C major triad long enough for several analysis frames. */
std::vector<float> chord (int numSamples)
{
    return renderChord ({noteHz (60), noteHz (64), noteHz (67)}, rate, numSamples);
}

// Takes pointers so that the sample vectors are not copied into the list. The list must not be
// empty, and each channel needs at least as many samples as the first, whose length is used for
// all.
juce::AudioBuffer<float> bufferOf (std::initializer_list<const std::vector<float>*> channels)
{
    const auto length = (int) (*channels.begin())->size();
    juce::AudioBuffer<float> buffer ((int) channels.size(), length);
    int c = 0;
    for (const auto* samples : channels)
        buffer.copyFrom (c++, 0, samples->data(), length);
    return buffer;
}

void processInBlocks (Tamsel& t, juce::AudioBuffer<float>& buffer, int block)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        // The last block may be shorter: 2500 samples in blocks of 1000 run as 1000, 1000 and 500.
        const int n = juce::jmin (block, buffer.getNumSamples() - start);
        // The view shares the buffer's memory, so the output lands in the caller's buffer. A few
        // channel pointers fit inside the AudioBuffer itself, so making the view takes no heap
        // memory, which the allocation test relies on.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        t.processBlock (view, midi);
    }
}

// The bins are atomics and have to be loaded one by one. The full bins come first and the bass
// bins after them, so equal positions in two lists mean the same bin.
std::vector<double> histogramOf (const KeyDetector& d)
{
    std::vector<double> bins;
    for (const auto& b : d.fullBins)
        bins.push_back (b.load());
    for (const auto& b : d.bassBins)
        bins.push_back (b.load());
    return bins;
}

/** Feeds a buffer through a fresh, listening processor and returns its histograms. */
std::vector<double> histogramAfter (juce::AudioBuffer<float> buffer, int preparedBlock = 512, int block = 512)
{
    // A new processor for each call keeps frames of an earlier run out of the result.
    Tamsel t;
    t.prepareToPlay (rate, preparedBlock);
    t.listening = true;
    processInBlocks (t, buffer, block);
    return histogramOf (t.getDetector());
}

float valueOf (Tamsel& t, const char* id)
{
    // The raw value is in the parameter's own unit, for example 50 for 50 %, and not in the range
    // 0 to 1.
    return t.parameters.getRawParameterValue (id)->load();
}

juce::String textOf (Tamsel& t, const char* id, float value)
{
    auto* p = t.parameters.getParameter (id);
    // getText expects a normalised value, so the plain value is converted first.
    return p->getText (p->convertTo0to1 (value), 100);
}

//==============================================================================
TEST (Tamsel, ParametersInOrderWithRangesDefaultsAndVersionHint)
{
    struct Expected
    {
        const char* id;
        const char* name;
        float minimum, maximum, defaultValue;
    };
    const Expected expected[] = {
        {"bass", "Bass Weight", 0, 100, 50},
        {"low", "Low Limit", 30, 250, 50},
        {"high", "High Limit", 500, 5000, 2100},
        {"memory", "Memory", 0, 60, 0},
    };

    Tamsel t;
    const auto& params = t.getParameters();
    // Stops here if the count is wrong, because the loop indexes four entries.
    ASSERT_EQ (params.size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->paramID, e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->range.start, e.minimum);
        EXPECT_EQ (p->range.end, e.maximum);
        // An interval of zero means no snapping, so values such as 36.9 can be set.
        EXPECT_EQ (p->range.interval, 0.0f);
        EXPECT_FLOAT_EQ (p->get(), e.defaultValue);
    }

    // The high limit's skew: p -> 500 + 4500 p^2.
    auto& high = *t.parameters.getParameter ("high");
    // The middle of the range gives 500 + 4500 * 0.25 = 1625, and a quarter gives 500 + 4500 *
    // 0.0625 = 781.25. The lower frequencies thus get more of the knob's travel.
    EXPECT_NEAR (high.convertFrom0to1 (0.5f), 1625.0f, 1.0e-3f);
    EXPECT_NEAR (high.convertFrom0to1 (0.25f), 781.25f, 1.0e-3f);
}

TEST (Tamsel, ValueTextsUseTheGeneralFormWithTheUnit)
{
    Tamsel t;
    EXPECT_EQ (textOf (t, "high", 2100.0f), "2100 Hz");
    EXPECT_EQ (textOf (t, "bass", 36.9f), "36.9 %");
    EXPECT_EQ (textOf (t, "bass", 50.0f), "50 %");
    // The general form keeps six significant digits, so 123.4567 becomes 123.457, while 50 is
    // written without decimals.
    EXPECT_EQ (textOf (t, "low", 123.4567f), "123.457 Hz");
    EXPECT_EQ (textOf (t, "memory", 20.0f), "20 s");
    // With a count of decimals the form is fixed, so the trailing zero stays. The 3 is the maximum
    // length JUCE passes along, and the text is not cut to it.
    EXPECT_EQ (valueWithUnit (" Hz", 2) (1.5f, 3), "1.50 Hz");
}

TEST (Tamsel, IdentityAndBuses)
{
    Tamsel t;
    EXPECT_EQ (t.getName(), "TAMSEL");
    EXPECT_EQ (t.getLatencySamples(), 0);
    EXPECT_EQ (t.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (t.acceptsMidi());
    EXPECT_FALSE (t.producesMidi());
    EXPECT_TRUE (t.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (t.hasEditor());
    ASSERT_EQ (t.getBusCount (true), 1);
    ASSERT_EQ (t.getBusCount (false), 1);
    EXPECT_EQ (t.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (t.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (t.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (t.getMainBusNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    // Input and output must have the same layout, and that layout must be mono or stereo. Equal
    // layouts alone are not enough, as the 5.1 and the disabled pair show.
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::disabled(), Set::disabled(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (t.checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

//==============================================================================
TEST (Tamsel, PresetsSetTheirRowAndIgnoreBadIndices)
{
    Tamsel t;
    ASSERT_EQ (t.getNumPrograms(), 7);
    EXPECT_EQ (t.getProgramName (0), "P1 Forest Rain");
    EXPECT_EQ (t.getProgramName (6), "P7 Triad Resonance");
    EXPECT_EQ (t.getProgramName (7), "");
    EXPECT_EQ (t.getProgramName (-1), "");

    // The columns follow the order of ids below: bass, low, high, memory.
    const float rows[7][4] = {
        {50, 50, 2100, 0},
        {90, 40, 1200, 0},
        {20, 120, 4000, 0},
        {10, 200, 5000, 20},
        {50, 60, 2100, 30},
        {40, 50, 2500, 60},
        {36.9f, 39.6f, 1926, 0},
    };
    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        t.setCurrentProgram (k);
        EXPECT_EQ (t.getCurrentProgram(), k);
        const char* ids[] = {"bass", "low", "high", "memory"};
        // The values are stored by way of normalised floats, so they are compared with a small
        // tolerance.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (valueOf (t, ids[i]), rows[k][i], 2.0e-3f) << ids[i];
    }

    // Out-of-range indices leave program and values alone.
    t.setCurrentProgram (7);
    t.setCurrentProgram (-1);
    EXPECT_EQ (t.getCurrentProgram(), 6);
    EXPECT_NEAR (valueOf (t, "bass"), 36.9f, 2.0e-3f);
    EXPECT_NEAR (valueOf (t, "high"), 1926.0f, 2.0e-2f);
}

//==============================================================================
TEST (Tamsel, StateRoundTripsValuesAndProgramByteIdentical)
{
    Tamsel a;
    a.setCurrentProgram (3);
    // Moves bass from the 10 % of program 3 to 25 %. If loading applied the program again after
    // the values, the check below would find 10.
    a.parameters.getParameter ("bass")->setValueNotifyingHost (0.25f);
    juce::MemoryBlock saved;
    a.getStateInformation (saved);

    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TAMSEL");
    EXPECT_EQ (xml->getIntAttribute ("program"), 3);

    Tamsel b;
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (b.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (valueOf (b, "bass"), 25.0f);
    EXPECT_FLOAT_EQ (valueOf (b, "low"), 200.0f);
    EXPECT_FLOAT_EQ (valueOf (b, "memory"), 20.0f);
    // Loading a state does not start the live analysis.
    EXPECT_FALSE (b.listening.load());

    juce::MemoryBlock again;
    b.getStateInformation (again);
    // Saving what was just loaded gives the same bytes, so repeated saving and loading does not
    // let the values drift.
    EXPECT_EQ (again, saved);
}

TEST (Tamsel, StateOfAnyTypeIsTakenOverAndProgramClamped)
{
    const auto blobOf = [] (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        // Wraps the text in JUCE's binary form, the same form in which saved states arrive.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    };

    struct Case
    {
        const char* xml;
        int program;
        float low;
    };
    // The root tag does not matter. Program 99 is limited to 6 and -4 to 0, and a missing program
    // gives 0. A value of nan ends as 50, while 1e9 is limited to the maximum of 250.
    const Case cases[] = {
        {R"(<ORVANE program="2"><PARAM id="low" value="120"/></ORVANE>)", 2, 120.0f},
        {R"(<Other program="99"><PARAM id="low" value="80"/></Other>)", 6, 80.0f},
        {R"(<TAMSEL program="-4"/>)", 0, 50.0f},
        {R"(<TAMSEL><PARAM id="low" value="nan"/></TAMSEL>)", 0, 50.0f},
        {R"(<TAMSEL><PARAM id="low" value="1e9"/></TAMSEL>)", 0, 250.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        Tamsel t;
        // Starts from a program that no case expects, so a load that left the program alone would
        // fail.
        t.setCurrentProgram (5);
        const auto blob = blobOf (c.xml);
        t.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (t.getCurrentProgram(), c.program);
        EXPECT_FLOAT_EQ (valueOf (t, "low"), c.low);
        EXPECT_TRUE (std::isfinite (valueOf (t, "bass")));

        juce::MemoryBlock saved;
        t.getStateInformation (saved);
        // Whatever tag was loaded, saving writes the processor's own.
        EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize())->getTagName(), "TAMSEL");
    }
}

TEST (Tamsel, StateWithoutXmlChangesNothing)
{
    Tamsel t;
    t.setCurrentProgram (4);
    // These bytes lack JUCE's header, so no XML can be read from them.
    const char junk[] = "not a state";
    t.setStateInformation (junk, (int) sizeof (junk));
    // An empty state with a null pointer must be harmless too.
    t.setStateInformation (nullptr, 0);
    EXPECT_EQ (t.getCurrentProgram(), 4);
    // Program 4 has a memory of 30 s, so its values have survived both calls.
    EXPECT_FLOAT_EQ (valueOf (t, "memory"), 30.0f);
}

//==============================================================================
TEST (Tamsel, AudioPassesBitExactWhetherListeningOrNot)
{
    juce::Random random (7);
    // Both states are run, because listening makes the processor read the audio as well as pass it
    // on.
    for (const bool listening : {false, true})
    {
        SCOPED_TRACE (listening);
        Tamsel t;
        t.prepareToPlay (rate, 256);
        t.listening = listening;

        juce::AudioBuffer<float> in (2, 256 * 20);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < in.getNumSamples(); ++i)
                in.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        auto out = in;
        // The copy is processed in place, and the untouched original serves as the reference.
        processInBlocks (t, out, 256);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (std::memcmp (in.getReadPointer (c), out.getReadPointer (c), sizeof (float) * (size_t) in.getNumSamples()), 0);

        juce::AudioBuffer<double> din (2, 256);
        // The right channel is far below the smallest float. If the output passed through single
        // precision, these samples would become zero and the comparison would fail.
        for (int i = 0; i < 256; ++i)
            din.setSample (0, i, std::sin (0.1 * i)), din.setSample (1, i, 1.0e-300 * i);
        auto dout = din;
        juce::MidiBuffer midi;
        // The processor does not accept MIDI, yet an event already in the buffer has to be left
        // there.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
        t.processBlock (dout, midi);
        EXPECT_EQ (std::memcmp (din.getReadPointer (0), dout.getReadPointer (0), sizeof (double) * 256), 0);
        EXPECT_EQ (std::memcmp (din.getReadPointer (1), dout.getReadPointer (1), sizeof (double) * 256), 0);
        EXPECT_EQ (midi.getNumEvents(), 1);
    }
}

TEST (Tamsel, DetectorStaysEmptyUntilListeningThenFindsTheKey)
{
    const auto music = chord ((int) rate * 4);
    auto buffer = bufferOf ({&music, &music});

    Tamsel t;
    t.prepareToPlay (rate, 512);
    // The first pass runs with listening off and must leave no frame behind, although music goes
    // through.
    processInBlocks (t, buffer, 512);
    EXPECT_EQ (t.getDetector().frameCount.load(), 0);
    // Having no result may appear as an empty ranking or as zero seconds; both are accepted.
    EXPECT_TRUE (t.getLiveResult().ranking.empty() || t.getLiveResult().secondsAnalysed == 0.0);

    t.listening = true;
    // The same buffer can be used again, because the first pass left its audio unchanged.
    processInBlocks (t, buffer, 512);
    const auto result = t.getLiveResult();
    EXPECT_GT (result.secondsAnalysed, 2.0);
    ASSERT_FALSE (result.ranking.empty());
    // Roots count from C, so root 0 without minor is C major, the key of the triad.
    EXPECT_EQ (result.ranking[0].root, 0);
    EXPECT_FALSE (result.ranking[0].minor);

    // A new preparation starts the live analysis over.
    t.prepareToPlay (rate, 512);
    EXPECT_EQ (t.getDetector().frameCount.load(), 0);
}

TEST (Tamsel, ParameterValuesReachTheDetectorWhileListening)
{
    Tamsel t;
    t.prepareToPlay (rate, 512);
    // Program 3 has values of its own for all four settings, so a default still in place would be
    // noticed.
    t.setCurrentProgram (3);
    juce::AudioBuffer<float> buffer (2, 512);
    // Silence is enough here: the settings are copied with a block whatever it contains.
    buffer.clear();
    juce::MidiBuffer midi;

    t.processBlock (buffer, midi);
    EXPECT_DOUBLE_EQ (t.getDetector().lowHz, 50.0); // not listening: not copied

    t.listening = true;
    t.processBlock (buffer, midi);
    const auto& d = t.getDetector();
    // The parameter is in percent and the detector takes a fraction, so 10 % arrives as 0.10.
    EXPECT_NEAR (d.bassWeight, 0.10, 1.0e-6);
    EXPECT_NEAR (d.lowHz, 200.0, 1.0e-3);
    EXPECT_NEAR (d.highHz, 5000.0, 1.0e-3);
    EXPECT_NEAR (d.memorySeconds, 20.0, 1.0e-5);
}

TEST (Tamsel, MonoMixOfTheFirstTwoChannels)
{
    const int n = (int) rate * 2;
    const auto music = chord (n);
    // The third channel is loud and has other notes, so any trace of it would change the
    // histogram.
    std::vector<float> inverted (music.size()), other = renderChord ({noteHz (62), noteHz (66)}, rate, n, 0.9);
    // Negating a float is exact, so the sum with the original is exactly zero and the last check
    // can demand bins of 0.0.
    for (size_t i = 0; i < music.size(); ++i)
        inverted[i] = -music[i];

    const auto reference = histogramAfter (bufferOf ({&music, &music}));
    // If the reference were empty, the comparisons below would also pass for a detector that heard
    // nothing.
    ASSERT_GT (*std::max_element (reference.begin(), reference.end()), 0.0);

    // A single channel counts at full level, exactly as two equal ones.
    EXPECT_EQ (histogramAfter (bufferOf ({&music})), reference);
    // Channels beyond the first two are ignored.
    EXPECT_EQ (histogramAfter (bufferOf ({&music, &music, &other})), reference);
    // Blocks larger than the prepared size are fed in chunks, to the same effect.
    EXPECT_EQ (histogramAfter (bufferOf ({&music, &music}), 32, 1000), reference);

    // The mean of both channels: opposite channels cancel to silence.
    for (const double v : histogramAfter (bufferOf ({&music, &inverted})))
        EXPECT_EQ (v, 0.0);
}

TEST (Tamsel, ListeningBlocksAllocateNothing)
{
    Tamsel t;
    // Preparation may allocate, so it is done before counting begins.
    t.prepareToPlay (rate, 512);
    t.listening = true;
    // The samples, both buffers and the MIDI buffer are created ahead of the counter too, because
    // building them allocates. That leaves the processing calls as the work that is counted.
    const auto music = chord (512 * 40);
    auto buffer = bufferOf ({&music, &music});
    // The double path is included with a block four times the prepared size, so it may not get
    // heap memory for a conversion or for the extra length either.
    juce::AudioBuffer<double> doubles (2, 2048);
    doubles.clear();
    juce::MidiBuffer midi;

    test::AllocationCounter counter;
    // The 20480 samples run as ten blocks of 2048, each four times the prepared 512.
    processInBlocks (t, buffer, 2048); // larger than prepared: chunked
    t.processBlock (doubles, midi);
    EXPECT_EQ (counter.count(), 0);
}

} // namespace
} // namespace orvane

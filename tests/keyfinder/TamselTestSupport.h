#pragma once

#include "KeySignals.h"
#include "Tamsel.h"
#include "TamselBoard.h"
#include "TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace juce
{
// JUCE's message loop step, defined by juce_events but declared in no header.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane::test
{
/** Delivers pending messages (async clicks, attachment updates) for a while. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Clicks a button as a user would and lets the click arrive. */
inline void click (juce::Button& b)
{
    b.triggerClick();
    pumpMessages (30);
}

inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline juce::File outputFolder (const juce::String& name)
{
    auto folder = juce::File (ORVANE_TEST_OUTPUT_DIR).getChildFile ("keyfinder").getChildFile (name);
    test::makeFolder (folder);
    return folder;
}

inline juce::File savePng (const juce::Image& image, const juce::File& file)
{
    test::makeFolder (file.getParentDirectory());
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

/** A mono 16-bit WAV of a C major triad. */
inline juce::File writeChordWav (const juce::File& file, double seconds, double rate = 44100.0)
{
    const auto samples = renderChord ({noteHz (60), noteHz (64), noteHz (67)}, rate, (int) (seconds * rate));
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
    if (writer != nullptr)
    {
        const float* channels[] = {samples.data()};
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }
    return file;
}

/** Feeds the processor's live detector a few seconds of a C major triad. */
inline void listenToChord (Tamsel& t, double seconds, double rate = 44100.0)
{
    t.prepareToPlay (rate, 512);
    t.listening = true;
    const auto samples = renderChord ({noteHz (60), noteHz (64), noteHz (67)}, rate, (int) (seconds * rate));
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + 512 <= samples.size(); start += 512)
    {
        block.copyFrom (0, 0, samples.data() + start, 512);
        block.copyFrom (1, 0, samples.data() + start, 512);
        t.processBlock (block, midi);
    }
}

/** Waits for a board's file analysis to end, ticking the board as its timer would. */
inline bool waitForFile (TamselBoard& board, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (auto* f = board.getFileAnalysis(); f != nullptr && f->done.load())
        {
            board.timerCallback();
            return true;
        }
        juce::Thread::sleep (5);
    }
    return false;
}

/** Five ranked keys, best first, with the given probabilities. */
inline KeyResult scriptedResult (std::initializer_list<double> probabilities, double tuningCents = 0.0)
{
    KeyResult r;
    int k = 0;
    for (const double p : probabilities)
    {
        KeyCandidate c;
        c.root = (7 * k) % 12;
        c.minor = (k % 2) == 1;
        c.probability = p;
        r.ranking.push_back (c);
        ++k;
    }
    for (int i = 0; i < 12; ++i)
        r.chroma[(size_t) i] = i == 0 ? 0.3 : i == 4 ? 0.2
                                          : i == 7   ? 0.25
                                                     : 0.025;
    r.tuningCents = tuningCents;
    r.secondsAnalysed = 12.5;
    return r;
}
} // namespace orvane::test

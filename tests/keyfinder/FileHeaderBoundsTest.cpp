// A header may claim any frame width; JUCE's WAV and AIFF readers copy a
// file through a 5,760-byte buffer one whole frame at a time and never end
// on a wider frame. Such files must fail at once, as unreadable.
#include "FileAnalysis.h"
#include "KeySignals.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane
{
namespace
{

/** A PCM WAV of frames frames; channels 0 and 1 carry signal, the rest silence. */
juce::MemoryBlock wavBytes (int channels, int bits, int frames, const std::vector<float>& signal)
{
    const auto frameBytes = channels * bits / 8;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (36 + frames * frameBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (11025);
    out.writeInt (11025 * frameBytes);
    out.writeShort ((short) frameBytes);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt (frames * frameBytes);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            for (int b = 0; b < bits / 8; ++b)
                out.writeByte (b == bits / 8 - 1 && ch < 2 && i < (int) signal.size() ? (char) juce::roundToInt (signal[(size_t) i] * 127.0f) : (char) 0);
    return out.getMemoryBlock();
}

/** An AIFF at 11025 Hz with dataBytes zeros of sound, or, without a sound
    chunk, as many in a chunk of application data. */
juce::MemoryBlock aiffBytes (int channels, int bits, int frames, int dataBytes, bool soundChunk = true)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian (4 + 26 + 16 + dataBytes);
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (frames);
    out.writeShortBigEndian ((short) bits);
    const unsigned char rate11025[10] = {0x40, 0x0c, 0xac, 0x44, 0, 0, 0, 0, 0, 0};
    out.write (rate11025, sizeof (rate11025));
    out.write (soundChunk ? "SSND" : "APPL", 4);
    out.writeIntBigEndian (8 + dataBytes);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.writeRepeatedByte (0, (size_t) dataBytes);
    return out.getMemoryBlock();
}

TEST (FileHeaderBounds, FramesWiderThanAReaderTakesFailAtOnceAndTheBoundStillReads)
{
    const auto folder = juce::File (ORVANE_TEST_OUTPUT_DIR).getChildFile ("keyfinder").getChildFile ("FileHeaderBounds");
    folder.deleteRecursively();
    ASSERT_TRUE (test::makeFolder (folder));

    const auto aMinor = test::renderChord ({test::noteHz (57), test::noteHz (60), test::noteHz (64)}, 11025.0, 11025 * 3);
    const int most = (int) FileAnalysis::maxChannels;

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool readable;
    };
    const Case cases[] = {
        {"2881-channels.wav", wavBytes (2881, 16, 4, {}), false}, // one frame beyond the reader's buffer
        {"32767-channels.wav", wavBytes (32767, 16, 4, {}), false},
        {"above-the-bound.wav", wavBytes (most + 1, 16, 11025, aMinor), false},
        {"at-the-bound.wav", wavBytes (most, 16, (int) aMinor.size(), aMinor), true},
        {"2881-channels.aiff", aiffBytes (2881, 16, 4, 4 * 2881 * 2), false},
        {"two-channels-of-30000-bits.aiff", aiffBytes (2, 30000, 4, 4 * 7500), false},
        {"one-channel-of-4-bits.aiff", aiffBytes (1, 4, 11025, 11025, false), false}, // a frame of no bytes, read from the file's start
        {"at-the-bound.aiff", aiffBytes (most, 16, 11025, 11025 * most * 2), true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        auto analysis = std::make_unique<FileAnalysis> (file, 0.5, 50.0, 2100.0);
        analysis->startThread();
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (!analysis->done.load() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);
        ASSERT_TRUE (analysis->done.load()) << "the analysis never ended";
        EXPECT_EQ (analysis->failed.load(), !c.readable);

        if (c.readable)
            EXPECT_GT (analysis->samplesRead.load(), 0);
        else
            EXPECT_EQ (analysis->samplesRead.load(), 0) << "refused only after reading";
        if (juce::String (c.name) == "at-the-bound.wav")
        {
            const auto result = analysis->getResult();
            ASSERT_FALSE (result.ranking.empty());
            EXPECT_EQ (keyName (result.ranking[0]), "A minor");
        }

        const auto before = juce::Time::getMillisecondCounterHiRes();
        analysis.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1000.0) << "destroying a finished analysis waited";
    }

    folder.deleteRecursively();
}

} // namespace
} // namespace orvane

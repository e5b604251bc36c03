/*
 * Checks FileAnalysis from end to end: known chords go in as audio, and the reported key, tuning,
 * time and progress are compared with them. File tests go through analyse(), which starts the
 * thread, polls it and copies its state into an Outcome. Reader tests call analyseReader on the
 * test thread with a ScriptedReader, so that a failed read or a stop request falls on an exact
 * block. Results are read once done is set, and failed separates input that could not be used from
 * input with nothing to hear.
 */
#include "FileAnalysis.h"
#include "KeyDetector.h"
#include "KeySignals.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace orvane
{
namespace
{

using test::noteHz;
using test::renderChord;
using Channels = std::vector<std::vector<float>>;

/** A fresh folder per test, so tests may run in parallel. */
class FileAnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File (ORVANE_TEST_OUTPUT_DIR)
                     .getChildFile ("keyfinder")
                     .getChildFile (::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder.deleteRecursively();
        ASSERT_TRUE (test::makeFolder (folder));
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Writes WAV, AIFF, FLAC or Ogg Vorbis by extension; false when no writer. */
    static bool writeAudio (const juce::File& file, const Channels& channels, double rate)
    {
        std::unique_ptr<juce::AudioFormat> format;
        const auto ext = file.getFileExtension();
        int quality = 0;
        // The .m4a name gets plain WAV data because UnreadableFilesFail needs a valid file that is
        // turned down for its extension alone.
        if (ext == ".wav" || ext == ".m4a")
            format = std::make_unique<juce::WavAudioFormat>();
        else if (ext == ".aiff" || ext == ".aif")
            format = std::make_unique<juce::AiffAudioFormat>();
        else if (ext == ".flac")
            format = std::make_unique<juce::FlacAudioFormat>();
        else if (ext == ".ogg")
        {
            format = std::make_unique<juce::OggVorbisAudioFormat>();
            quality = 6; // 192 kbps
        }
        if (format == nullptr)
            return false;

        // A JUCE file stream opens an existing file at its end, so old content would stay in front
        // of the new.
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream.get(), rate, (unsigned int) channels.size(), 16, {}, quality));
        // When no writer is made the stream still belongs to this function and its unique_ptr
        // deletes it, so the release has to come after this check.
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now

        std::vector<const float*> pointers;
        for (const auto& c : channels)
            pointers.push_back (c.data());
        // The first channel's length is used for the whole file, so there must be at least one
        // channel and the others must be no shorter.
        return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels[0].size());
    }

    /** An MP3 file the build encoded with the lame encoder: "eflat-major.mp3"
        (8 s of MIDI notes 63, 67, 70) or "d-major.mp3" (3 s of 62, 66, 69),
        renderChord's chords in both channels at 44.1 kHz, 192 kbps. */
    static juce::File encodedMp3 (const char* name) { return juce::File (ORVANE_MP3_DIR).getChildFile (name); }

    struct Outcome
    {
        bool failed = false;
        KeyResult result;
        std::vector<double> progress; // as seen by a poller
        juce::int64 samplesRead = 0;
    };

    /** Runs the analysis thread to the end as the board would, polling it. */
    static Outcome analyse (const juce::File& file, double bass = 0.5, double low = 50.0, double high = 2100.0)
    {
        FileAnalysis analysis (file, bass, low, high);
        Outcome outcome;
        analysis.startThread();
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (!analysis.done.load() && juce::Time::getMillisecondCounter() < deadline)
        {
            outcome.progress.push_back (analysis.progress.load());
            juce::Thread::sleep (1);
        }
        // EXPECT and not ASSERT, because gtest's fatal assertions do not compile in a function
        // that returns a value.
        EXPECT_TRUE (analysis.done.load()) << "analysis did not finish";
        // Taken once more after the loop, so that back() is the final value and not the one from
        // the last poll.
        outcome.progress.push_back (analysis.progress.load());
        outcome.failed = analysis.failed.load();
        outcome.result = analysis.getResult();
        outcome.samplesRead = analysis.samplesRead.load();
        return outcome;
    }

    static Channels stereo (const std::vector<float>& mono) { return {mono, mono}; }

    /** A mono 16-bit WAV at 44.1 kHz whose header claims far more than
        follows: a RIFF data size of 0xFFFFFFFF, or an RF64 ds64 chunk
        claiming 2^62 bytes. */
    static bool writeOverstatedWav (const juce::File& file, const std::vector<float>& samples, bool rf64)
    {
        juce::MemoryOutputStream out;
        const auto id = [&] (const char* fourCC)
        { out.write (fourCC, 4); };
        id (rf64 ? "RF64" : "RIFF");
        // -1 is 0xFFFFFFFF in this 32-bit size field. In a RIFF file that is the false claim
        // itself; in RF64 it refers the reader to the 64-bit sizes in ds64.
        out.writeInt (-1);
        id ("WAVE");
        if (rf64)
        {
            id ("ds64");
            out.writeInt (28);
            out.writeInt64 ((juce::int64) 1 << 62); // RIFF size
            out.writeInt64 ((juce::int64) 1 << 62); // data size
            out.writeInt64 (0);
            out.writeInt (0);
        }
        id ("fmt ");
        out.writeInt (16);
        out.writeShort (1); // PCM
        out.writeShort (1);
        out.writeInt (44100);
        out.writeInt (88200);
        out.writeShort (2);
        out.writeShort (16);
        id ("data");
        out.writeInt (-1);
        // The file really ends after these samples. With none, it is headers alone: 44 bytes as
        // RIFF, 80 as RF64 with its ds64 chunk.
        for (const float x : samples)
            out.writeShort ((short) juce::roundToInt (x * 32767.0f));
        return file.replaceWithData (out.getData(), out.getDataSize());
    }

    juce::File folder;
};

// Counts the 4096-sample frames, 2048 apart, that fit whole into the decimated signal. For 30 s at
// 44.1 kHz and a decimation of 4 there are 330750 samples; (330750 - 4096) / 2048 gives 159, and
// the first frame makes it 160. The input must hold at least one whole frame.
int framesFor (double rate, int decimation, double seconds)
{
    const int analysisSamples = (int) (rate * seconds) / decimation;
    return (analysisSamples - 4096) / 2048 + 1;
}

//==============================================================================
TEST_F (FileAnalysisTest, ChordsInKnownKeysComeOutFirstInEveryFormat)
{
    struct Case
    {
        const char* fileName;
        std::vector<int> notes;
        const char* key;
        bool stereoFile;
    };
    const Case cases[] = {
        {"c-major.wav", {60, 64, 67}, "C major", false},
        {"a-minor.aiff", {69, 72, 76}, "A minor", true},
        {"g-major.flac", {67, 71, 74}, "G major", true},
        {"fsharp-minor.ogg", {66, 69, 73}, "F# minor", true},
        {"eflat-major.mp3", {63, 67, 70}, "Eb major", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        // The build encoded the MP3 file from the same chord.
        const bool mp3 = juce::String (c.fileName).endsWith (".mp3");
        const auto file = mp3 ? encodedMp3 (c.fileName) : folder.getChildFile (c.fileName);
        if (mp3)
        {
            ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        }
        else
        {
            const auto mono = renderChord ({noteHz (c.notes[0]), noteHz (c.notes[1]), noteHz (c.notes[2])}, 44100.0, 44100 * 8);
            ASSERT_TRUE (writeAudio (file, c.stereoFile ? stereo (mono) : Channels{mono}, 44100.0));
        }

        const auto outcome = analyse (file);
        EXPECT_FALSE (outcome.failed);
        // One entry for each of the 12 major and 12 minor keys.
        ASSERT_EQ (outcome.result.ranking.size(), 24u);
        EXPECT_EQ (keyName (outcome.result.ranking[0]), c.key);
        EXPECT_GT (outcome.result.ranking[0].probability, 0.5);
        // 8 s hold 42 whole frames of 2048 / 11025 = 0.186 s each, about 7.8 s, so the limit
        // leaves room for a few lost frames.
        EXPECT_GT (outcome.result.secondsAnalysed, 7.0);
        EXPECT_NEAR (outcome.result.tuningCents, 0.0, 5.0);
    }
}

TEST_F (FileAnalysisTest, ThirtySecondsCountsEveryFrameAndProgressReachesOne)
{
    struct Case
    {
        double rate;
        int decimation, frames;
        double analysisRate;
    };
    for (const Case c : {Case{44100.0, 4, 160, 11025.0}, Case{48000.0, 4, 174, 12000.0}})
    {
        SCOPED_TRACE (c.rate);
        ASSERT_EQ (framesFor (c.rate, c.decimation, 30.0), c.frames);

        const auto file = folder.getChildFile ("thirty-" + juce::String ((int) c.rate) + ".wav");
        const auto mono = renderChord ({noteHz (62), noteHz (66), noteHz (69), noteHz (50)}, c.rate, (int) (c.rate * 30.0));
        ASSERT_TRUE (writeAudio (file, stereo (mono), c.rate));

        const auto outcome = analyse (file);
        EXPECT_FALSE (outcome.failed);
        // Each frame counts with its hop of 2048 and not its length of 4096: 160 * 2048 / 11025 =
        // 29.72 s. One frame more or less would shift the time by about 0.19 s, far outside the
        // tolerance.
        EXPECT_NEAR (outcome.result.secondsAnalysed, c.frames * 2048.0 / c.analysisRate, 1e-9);
        EXPECT_EQ (keyName (outcome.result.ranking[0]), "D major");

        EXPECT_EQ (outcome.progress.back(), 1.0);
        for (size_t i = 1; i < outcome.progress.size(); ++i)
            EXPECT_GE (outcome.progress[i], outcome.progress[i - 1]);
    }
}

TEST_F (FileAnalysisTest, TuningOfADetunedTone)
{
    const auto file = folder.getChildFile ("detuned.flac");
    ASSERT_TRUE (writeAudio (file, {renderChord ({noteHz (69, 20.0)}, 44100.0, 44100 * 5)}, 44100.0));
    const auto outcome = analyse (file);
    EXPECT_FALSE (outcome.failed);
    EXPECT_NEAR (outcome.result.tuningCents, 20.0, 1.0);
}

TEST_F (FileAnalysisTest, ChannelsMixedFromTheFirstTwoOnly)
{
    const auto cMajor = renderChord ({noteHz (60), noteHz (64), noteHz (67)}, 44100.0, 44100 * 5);
    const auto fSharpMajor = renderChord ({noteHz (66), noteHz (70), noteHz (73)}, 44100.0, 44100 * 5, 0.9);
    auto inverted = cMajor;
    for (auto& s : inverted)
        s = -s;

    // Opposite channels cancel in the mean: nothing is heard.
    const auto cancelling = folder.getChildFile ("cancelling.wav");
    ASSERT_TRUE (writeAudio (cancelling, {cMajor, inverted}, 44100.0));
    auto outcome = analyse (cancelling);
    EXPECT_FALSE (outcome.failed);
    // Silence is not a failure: the file is readable, but no frame counts towards the time.
    EXPECT_EQ (outcome.result.secondsAnalysed, 0.0);

    // A loud third channel in another key does not count.
    const auto threeChannels = folder.getChildFile ("three.wav");
    // F# major shares no note with C major (66, 70, 73 against 60, 64, 67), so letting the third
    // channel into the mix would add notes foreign to the expected key.
    ASSERT_TRUE (writeAudio (threeChannels, {cMajor, cMajor, fSharpMajor}, 44100.0));
    outcome = analyse (threeChannels);
    EXPECT_FALSE (outcome.failed);
    ASSERT_FALSE (outcome.result.ranking.empty());
    EXPECT_EQ (keyName (outcome.result.ranking[0]), "C major");
}

TEST_F (FileAnalysisTest, UnreadableFilesFail)
{
    const auto cMajor = renderChord ({noteHz (60), noteHz (64), noteHz (67)}, 44100.0, 44100 * 2);

    const auto noise = folder.getChildFile ("noise.wav");
    juce::MemoryBlock bytes (4096);
    juce::Random random (11);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (noise.replaceWithData (bytes.getData(), bytes.getSize()));

    // A good WAV under an extension that no reader here takes.
    const auto m4a = folder.getChildFile ("song.m4a");
    ASSERT_TRUE (writeAudio (m4a, {cMajor}, 44100.0));

    const auto empty = folder.getChildFile ("empty.flac");
    ASSERT_TRUE (empty.create());

    // Four kinds of bad input: no valid header, an extension without a reader, zero bytes and no
    // file at all. Each must still set done, because analyse() waits for it.
    for (const auto& file : {noise, m4a, empty, folder.getChildFile ("missing.wav")})
    {
        SCOPED_TRACE (file.getFileName());
        const auto outcome = analyse (file);
        EXPECT_TRUE (outcome.failed);
        EXPECT_TRUE (outcome.result.ranking.empty());
        EXPECT_EQ (outcome.result.secondsAnalysed, 0.0);
    }
}

TEST_F (FileAnalysisTest, TruncatedFileAnalysesWhatIsThere)
{
    const auto file = folder.getChildFile ("truncated.wav");
    ASSERT_TRUE (writeAudio (file, {renderChord ({noteHz (57), noteHz (60), noteHz (64)}, 44100.0, 44100 * 20)}, 44100.0));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize() / 2)); // header still claims 20 s

    const auto outcome = analyse (file);
    EXPECT_FALSE (outcome.failed);
    EXPECT_EQ (outcome.progress.back(), 1.0);
    // The 10 s that remain hold 52 whole frames, 9.66 s. Frames that straddle the cut can add a
    // little, hence a range and not an exact value.
    EXPECT_GT (outcome.result.secondsAnalysed, 9.0);
    EXPECT_LT (outcome.result.secondsAnalysed, 10.8); // the missing half is silence, never counted
    ASSERT_FALSE (outcome.result.ranking.empty());
    EXPECT_EQ (keyName (outcome.result.ranking[0]), "A minor");
}

TEST_F (FileAnalysisTest, EmptyAudioFinishesWithNothingAnalysed)
{
    const auto file = folder.getChildFile ("no-samples.wav");
    // One zero sample, far too short for a 4096-sample frame. The file can still be opened, so the
    // outcome is an empty analysis and not a failure.
    ASSERT_TRUE (writeAudio (file, {std::vector<float> (1)}, 44100.0));
    const auto outcome = analyse (file);
    EXPECT_FALSE (outcome.failed);
    EXPECT_EQ (outcome.result.secondsAnalysed, 0.0);
}

TEST_F (FileAnalysisTest, HeadersClaimingMoreThanTheFileHoldsEndWithItsData)
{
    const int realFrames = 44100 * 3;
    const auto aMinor = renderChord ({noteHz (57), noteHz (60), noteHz (64)}, 44100.0, realFrames);

    struct Case
    {
        const char* fileName;
        bool rf64;
        bool withAudio;
    };
    const Case cases[] = {
        {"rf64-claims-2-62.wav", true, true},
        {"riff-claims-4-gib.wav", false, true},
        {"rf64-header-only.wav", true, false},
        {"riff-header-only.wav", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = folder.getChildFile (c.fileName);
        ASSERT_TRUE (writeOverstatedWav (file, c.withAudio ? aMinor : std::vector<float>(), c.rf64));

        const auto outcome = analyse (file);
        // If the header were believed, reading would go on far beyond the 3 s of audio. The extra
        // block covers the last one, which is partly filled.
        EXPECT_LE (outcome.samplesRead, realFrames + FileAnalysis::blockSize);
        // Headers with no audio behind them count as a failure, unlike the file with a single
        // sample in EmptyAudioFinishesWithNothingAnalysed.
        EXPECT_EQ (outcome.failed, !c.withAudio);
        if (c.withAudio)
        {
            EXPECT_EQ (outcome.progress.back(), 1.0);
            EXPECT_GT (outcome.result.secondsAnalysed, 2.0);
            ASSERT_FALSE (outcome.result.ranking.empty());
            EXPECT_EQ (keyName (outcome.result.ranking[0]), "A minor");
        }
        else
        {
            EXPECT_TRUE (outcome.result.ranking.empty());
        }
    }
}

TEST_F (FileAnalysisTest, Mp3WithADamagedFrameCountEndsWithItsData)
{
    const auto file = folder.getChildFile ("damaged.mp3");
    const int realFrames = 44100 * 3;
    ASSERT_TRUE (encodedMp3 ("d-major.mp3").copyFileTo (file));

    // Bit 30 of the frame count in the encoder's Info tag: the reader then
    // takes the file for almost a year of audio.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    size_t at = 0;
    // Tag, flags and frame count take 4 bytes each, so the bound keeps the 12 bytes used below
    // inside the buffer.
    while (at + 12 < bytes.getSize() && std::memcmp (data + at, "Info", 4) != 0 && std::memcmp (data + at, "Xing", 4) != 0)
        ++at;
    ASSERT_LT (at + 12, bytes.getSize()) << "no Info tag";
    // The flags are a big-endian word after the tag, so the lowest bit, which announces a frame
    // count, is in byte at + 7. The count starts at at + 8, where 0x40 in the top byte is worth
    // 2^30.
    ASSERT_NE (data[at + 7] & 1, 0) << "the tag holds no frame count";
    data[at + 8] ^= 0x40;
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        // 2^30 frames of 1152 samples are about 1.24e12, just above 2^40 at 1.10e12. This guards
        // the test itself: if the reader ignored the tag, the checks below would prove nothing
        // about a false length.
        ASSERT_GT (reader->lengthInSamples, (juce::int64) 1 << 40) << "the damage did not reach the length";
    }

    const auto outcome = analyse (file);
    EXPECT_FALSE (outcome.failed);
    // Two blocks of slack, against one for the WAV files, because MP3 encoding adds padding and
    // the decoded audio runs a little past 3 s.
    EXPECT_LE (outcome.samplesRead, realFrames + 2 * FileAnalysis::blockSize);
    EXPECT_EQ (outcome.progress.back(), 1.0);
    ASSERT_FALSE (outcome.result.ranking.empty());
    EXPECT_EQ (keyName (outcome.result.ranking[0]), "D major");
}

//==============================================================================
/** A mono reader of a loud chord whose reads fail from a given block on, after
    writing the chord anyway (as a broken decoder might leave its buffer). */
class ScriptedReader : public juce::AudioFormatReader
{
public:
    // There is no input stream, as readSamples makes up the data. Blocks count from zero: with
    // (40, 10), blocks 0 to 9 succeed and a read starting at 10 * blockSize or later fails.
    ScriptedReader (int blocks, int firstFailingBlock)
        : juce::AudioFormatReader (nullptr, "scripted")
        , failFrom ((juce::int64) firstFailingBlock * FileAnalysis::blockSize)
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        // Makes JUCE treat the int buffers as floats, which the cast in readSamples depends on.
        usesFloatingPointData = true;
        numChannels = 1;
        lengthInSamples = (juce::int64) blocks * FileAnalysis::blockSize;
        chord = renderChord ({noteHz (60), noteHz (64), noteHz (67)}, sampleRate, FileAnalysis::blockSize);
    }

    // Copies from the start of the chord whatever the position, so numSamples must not exceed
    // blockSize, the length of the chord. The position decides just whether the read is reported
    // as good.
    bool readSamples (int* const* dest, int, int startOffset, juce::int64 start, int numSamples) override
    {
        ++reads;
        if (onRead)
            onRead (reads);
        std::memcpy (reinterpret_cast<float*> (dest[0]) + startOffset, chord.data(), sizeof (float) * (size_t) numSamples);
        return start < failFrom;
    }

    std::function<void (int)> onRead;
    int reads = 0;

private:
    juce::int64 failFrom;
    std::vector<float> chord;
};

TEST_F (FileAnalysisTest, FailedBlockReadsFeedSilence)
{
    // 10 good blocks then 30 failing ones: only the good part may count.
    ScriptedReader reader (40, 10);
    FileAnalysis analysis (folder.getChildFile ("scripted.wav"), 0.5, 50.0, 2100.0);
    // Runs on the test thread, so the outcome is complete on return and needs no polling. The file
    // named above is not created; the audio comes from the reader.
    analysis.analyseReader (reader);

    EXPECT_TRUE (analysis.done.load());
    EXPECT_FALSE (analysis.failed.load());
    EXPECT_EQ (analysis.progress.load(), 1.0);
    const double goodSeconds = 10.0 * FileAnalysis::blockSize / 44100.0;
    // Using the buffers of failed reads would bring the time near 40 blocks instead of 10. The
    // limits are wide because frames may straddle the change to silence.
    EXPECT_GT (analysis.getResult().secondsAnalysed, 0.5 * goodSeconds);
    EXPECT_LT (analysis.getResult().secondsAnalysed, goodSeconds + 1.0);

    ScriptedReader broken (40, 0);
    FileAnalysis brokenAnalysis (folder.getChildFile ("broken.wav"), 0.5, 50.0, 2100.0);
    brokenAnalysis.analyseReader (broken);
    EXPECT_TRUE (brokenAnalysis.done.load());
    EXPECT_TRUE (brokenAnalysis.failed.load());
    EXPECT_TRUE (brokenAnalysis.getResult().ranking.empty());
}

TEST_F (FileAnalysisTest, StopRequestEndsAfterTheCurrentBlockWithAResult)
{
    ScriptedReader reader (100, 100);
    FileAnalysis analysis (folder.getChildFile ("stopped.wav"), 0.5, 50.0, 2100.0);
    reader.onRead = [&] (int reads)
    {
        // Raises the exit flag in the middle of read 30; no thread has to be running for that. The
        // block in hand is still completed, so the count stops at 30 reads and progress at 30 /
        // 100 = 0.3.
        if (reads == 30)
            analysis.signalThreadShouldExit();
    };
    analysis.analyseReader (reader);

    EXPECT_EQ (reader.reads, 30);
    EXPECT_TRUE (analysis.done.load());
    EXPECT_FALSE (analysis.failed.load());
    EXPECT_DOUBLE_EQ (analysis.progress.load(), 0.3);
    // The 30 blocks heard before the stop are still ranked in full.
    const auto result = analysis.getResult();
    ASSERT_EQ (result.ranking.size(), 24u);
    EXPECT_EQ (keyName (result.ranking[0]), "C major");
}

TEST_F (FileAnalysisTest, DestroyingARunningAnalysisWaitsForItsThread)
{
    const auto file = folder.getChildFile ("long.wav");
    ASSERT_TRUE (writeAudio (file, {renderChord ({noteHz (60)}, 44100.0, 44100 * 30)}, 44100.0));

    for (int i = 0; i < 5; ++i)
    {
        auto analysis = std::make_unique<FileAnalysis> (file, 0.5, 50.0, 2100.0);
        analysis->startThread();
        // Delays of 0 to 4 ms catch the thread at different stages, the first perhaps before it
        // has begun to read.
        juce::Thread::sleep (i);
        analysis.reset(); // must neither hang nor leave the thread behind
    }
}

} // namespace
} // namespace orvane

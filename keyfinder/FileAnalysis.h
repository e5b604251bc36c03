#pragma once

#include "CountingStream.h"
#include "KeyResult.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

namespace orvane
{

/** Analyses a whole audio file for its key on the "TAMSEL file" thread.

    Decodes the file with JUCE's readers, mixes its first one or two channels
    to mono and feeds a private detector with no memory, so every part of the
    file counts equally. The board polls done, failed and progress and copies
    the result once done is set.

    The analysis never runs past what the file can hold or past the end of the
    data its reads really deliver, whatever length the header claims. A header
    whose frames JUCE's readers cannot take (more than maxChannels channels,
    samples wider than maxBitsPerSample, a frame of no bytes) fails before
    anything is read.

    Construct, then startThread(). Destruction asks the thread to stop and
    waits for it, at most 4 s; the thread checks once per block, so this is
    short.
*/
class FileAnalysis final : public juce::Thread
{
public:
    static constexpr int blockSize = 8192;
    /** Beyond any music file (7th-order ambisonics has 64 channels); with
        maxBitsPerSample a frame stays within 256 bytes, far inside the
        5,760 bytes JUCE's WAV and AIFF readers copy a whole frame through. */
    static constexpr unsigned int maxChannels = 64;
    static constexpr unsigned int maxBitsPerSample = 32;

    /** Settings are those of the moment of the drop: bass weight 0..1, search band in Hz. */
    FileAnalysis (const juce::File& fileToAnalyse, double bassWeight, double lowHz, double highHz);
    ~FileAnalysis() override;

    void run() override;

    /** Feeds an opened reader through a fresh detector and publishes the result.
        run() does this after opening the file; exposed for readers of any kind.
        source, when given, is the stream the reader decodes from: it bounds
        the length by the file's size and ends the analysis where its data does. */
    void analyseReader (juce::AudioFormatReader& reader, CountingStream* source = nullptr);

    /** A copy of the result, taken under the lock; cleared until done. */
    KeyResult getResult() const;

    const juce::File file;
    const double bassWeight;
    const double lowHz;
    const double highHz;
    const double memorySeconds = 0.0;

    std::atomic<bool> done{false};           // finished, successfully or not
    std::atomic<bool> failed{false};         // the file could not be read
    std::atomic<double> progress{0.0};       // fraction of the file's samples read, 0..1
    std::atomic<juce::int64> samplesRead{0}; // sample frames taken from the reader so far

private:
    void finish (bool unreadable);

    juce::CriticalSection resultLock;
    KeyResult result;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileAnalysis)
};

} // namespace orvane

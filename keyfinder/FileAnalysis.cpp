/*
 * Finds the key of an audio file on a background thread. The thread opens the file, mixes it to
 * mono block by block and pushes the blocks into a detector of its own, whose ranking becomes the
 * result. Unreadable input ends in finish instead. Either way the result is written under
 * resultLock and done is set last, so whoever sees done can fetch a complete result.
 */
#include "FileAnalysis.h"

#include "KeyDetector.h"

#include <cmath>
#include <memory>

namespace orvane
{

FileAnalysis::FileAnalysis (const juce::File& fileToAnalyse, double bass, double low, double high)
    : juce::Thread ("TAMSEL file")
    , file (fileToAnalyse)
    , bassWeight (bass)
    , lowHz (low)
    , highHz (high)
{
    result.clear();
}

FileAnalysis::~FileAnalysis()
{
    // Never killed mid-read: the thread looks at the exit flag after every block.
    signalThreadShouldExit();
    // Waits without a limit, since the thread uses this object's members until run returns.
    waitForThreadToExit (-1);
}

void FileAnalysis::run()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        finish (true);
        return;
    }

    analyseReader (*reader);
}

void FileAnalysis::analyseReader (juce::AudioFormatReader& reader)
{
    const double rate = reader.sampleRate;
    const juce::int64 length = reader.lengthInSamples;
    // A length of zero passes: the loop then does not run, blocksTried stays 0 and the result
    // comes from a detector that heard nothing, without setting failed.
    if (reader.numChannels < 1 || !std::isfinite (rate) || rate <= 0.0 || length < 0)
    {
        finish (true);
        return;
    }

    auto detector = std::make_unique<KeyDetector>();
    detector->prepare (rate);
    detector->bassWeight = bassWeight;
    detector->lowHz = lowHz;
    detector->highHz = highHz;
    detector->memorySeconds = memorySeconds;

    const int channels = (int) juce::jmin (2u, reader.numChannels);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    std::vector<float> mono ((size_t) blockSize, 0.0f);

    int blocksTried = 0, blocksRead = 0;
    for (juce::int64 offset = 0; offset < length && !threadShouldExit(); offset += blockSize)
    {
        // The last block may be shorter: 20000 samples are read as 8192, 8192 and 3616.
        const int count = (int) juce::jmin ((juce::int64) blockSize, length - offset);

        // A failed read may leave the previous block or garbage behind: feed
        // silence instead, which the detector skips.
        ++blocksTried;
        if (reader.read (buffer.getArrayOfWritePointers(), channels, offset, count))
            ++blocksRead;
        else
            buffer.clear();

        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                sum += buffer.getSample (ch, i);
            mono[(size_t) i] = sum / (float) channels;
        }

        detector->pushSamples (mono.data(), count);
        progress.store ((double) (offset + count) / (double) length);
    }

    // Not one block decoded: that is an unreadable file, not a silent one.
    if (blocksTried > 0 && blocksRead == 0)
    {
        finish (true);
        return;
    }

    // Also reached when the loop was asked to stop early; the result then covers the blocks read
    // up to that point.
    const juce::ScopedLock lock (resultLock);
    result = computeKeyResult (*detector);
    done = true;
}

void FileAnalysis::finish (bool unreadable)
{
    const juce::ScopedLock lock (resultLock);
    result.clear();
    // Set before done, so a poller that sees done also reads the right value of failed.
    failed = unreadable;
    done = true;
}

KeyResult FileAnalysis::getResult() const
{
    const juce::ScopedLock lock (resultLock);
    return result;
}

} // namespace orvane

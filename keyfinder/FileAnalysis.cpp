#include "FileAnalysis.h"

#include "KeyDetector.h"

#include <cmath>
#include <limits>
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
    // The thread looks at the exit flag after every block, and no header can
    // make a block endless, so this returns at once; the bound is for a read
    // that hangs in the system (a drive gone), which must not freeze the host.
    stopThread (4000);
}

void FileAnalysis::run()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // As the manager opens a file, but through a stream that counts what the
    // reader takes from it.
    std::unique_ptr<juce::AudioFormatReader> reader;
    CountingStream* source = nullptr;
    for (int i = 0; i < formats.getNumKnownFormats() && reader == nullptr; ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (!format->canHandleFile (file))
            continue;
        auto in = file.createInputStream();
        if (in == nullptr)
            continue;
        auto counted = std::make_unique<CountingStream> (std::move (in));
        source = counted.get();
        reader.reset (format->createReaderFor (counted.release(), true));
    }

    if (reader == nullptr)
    {
        finish (true);
        return;
    }

    analyseReader (*reader, source);
}

namespace
{
/** WAV and AIFF: frames stored as they are, each numChannels x bitsPerSample wide. */
bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    return format == "WAV file" || format == "AIFF file";
}

// Frames a file of this many bytes can hold: exact for the uncompressed
// formats; for the compressed ones a ceiling no real file reaches (a FLAC
// frame of digital silence packs at most 65535 samples into about a dozen
// bytes).
juce::int64 framesTheFileCanHold (const juce::AudioFormatReader& reader, juce::int64 bytes)
{
    if (bytes <= 0)
        return 0;
    if (isUncompressed (reader))
        return bytes / (juce::int64) juce::jmax (1u, reader.numChannels * reader.bitsPerSample / 8);

    constexpr juce::int64 compressedFramesPerByte = 8192;
    constexpr auto most = std::numeric_limits<juce::int64>::max();
    return bytes > most / compressedFramesPerByte ? most : bytes * compressedFramesPerByte;
}

/** False when a block read could never end or would divide by a frame of no
    bytes: JUCE's WAV and AIFF readers copy whole frames through a fixed buffer. */
bool readerTakesItsFrames (const juce::AudioFormatReader& reader)
{
    if (reader.numChannels < 1 || reader.numChannels > FileAnalysis::maxChannels || reader.bitsPerSample > FileAnalysis::maxBitsPerSample)
        return false;
    return !isUncompressed (reader) || reader.numChannels * reader.bitsPerSample >= 8;
}

bool isSilent (const juce::AudioBuffer<float>& buffer, int count)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* data = buffer.getReadPointer (ch);
        for (int i = 0; i < count; ++i)
            if (data[i] != 0.0f)
                return false;
    }
    return true;
}
} // namespace

void FileAnalysis::analyseReader (juce::AudioFormatReader& reader, CountingStream* source)
{
    const double rate = reader.sampleRate;
    juce::int64 length = reader.lengthInSamples;
    if (!readerTakesItsFrames (reader) || !std::isfinite (rate) || rate <= 0.0 || length < 0)
    {
        finish (true);
        return;
    }
    if (source != nullptr)
        length = juce::jmin (length, framesTheFileCanHold (reader, source->getTotalLength()));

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
    bool stopped = false;
    for (juce::int64 offset = 0; offset < length; offset += blockSize)
    {
        if (threadShouldExit())
        {
            stopped = true;
            break;
        }

        const int count = (int) juce::jmin ((juce::int64) blockSize, length - offset);
        const auto bytesBefore = source != nullptr ? source->getBytesDelivered() : 0;

        // A failed read may leave the previous block or garbage behind: feed
        // silence instead, which the detector skips.
        ++blocksTried;
        const bool ok = reader.read (buffer.getArrayOfWritePointers(), channels, offset, count);
        if (!ok)
            buffer.clear();
        samplesRead.store (offset + count);

        // Nothing taken from a file that has run out: the header claimed more
        // than there is, and the reader only makes up zeros from here on.
        if (source != nullptr && source->getBytesDelivered() == bytesBefore && source->isExhausted() && isSilent (buffer, count))
            break;
        if (ok)
            ++blocksRead;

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
    if (!stopped)
        progress.store (1.0);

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

// An audio file as the key finder opens it: every reader JUCE's basic
// formats offer (WAV, AIFF, FLAC, Ogg Vorbis, MP3) tries the bytes, and the
// first reader obtained is analysed as a dropped file is. The analysis is
// bounded to a few seconds of samples so a header's length claim costs no
// more than that.
#include "FileAnalysis.h"

#include <memory>

namespace
{
constexpr juce::int64 samplesAnalysed = 4 * orvane::FileAnalysis::blockSize;

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    static const bool registered = (manager.registerBasicFormats(), true);
    juce::ignoreUnused (registered);
    return manager;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& manager = formats();

    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
    {
        auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
        std::unique_ptr<juce::AudioFormatReader> reader (manager.getKnownFormat (i)->createReaderFor (stream.get(), false));

        if (reader == nullptr)
            continue;

        stream.release(); // the reader owns it now
        juce::AudioSubsectionReader bounded (reader.get(), 0, juce::jmin (reader->lengthInSamples, samplesAnalysed), false);

        orvane::FileAnalysis analysis (juce::File(), 0.5, 50.0, 2100.0);
        analysis.analyseReader (bounded);
        analysis.getResult();
        break;
    }

    return 0;
}

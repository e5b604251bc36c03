#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** Passes another input stream through and counts the bytes it delivers.

    JUCE's audio readers fill zeros past the real end of their data and report
    success, so a header that overstates the length cannot be told from a
    silent file by the samples alone; the bytes taken from the file can.
    One thread only, like the stream it wraps.
*/
class CountingStream final : public juce::InputStream
{
public:
    explicit CountingStream (std::unique_ptr<juce::InputStream> source);

    /** Bytes delivered by read() so far. */
    juce::int64 getBytesDelivered() const noexcept { return delivered; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> source;
    juce::int64 delivered = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CountingStream)
};

} // namespace orvane

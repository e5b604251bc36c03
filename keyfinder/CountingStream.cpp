/*
 * Forwards each call to the wrapped stream and adds up what read() returns.
 */
#include "CountingStream.h"

namespace orvane
{

CountingStream::CountingStream (std::unique_ptr<juce::InputStream> s)
    : source (std::move (s))
{
    jassert (source != nullptr);
}

juce::int64 CountingStream::getTotalLength() { return source->getTotalLength(); }

bool CountingStream::isExhausted() { return source->isExhausted(); }

int CountingStream::read (void* destBuffer, int maxBytesToRead)
{
    const int n = source->read (destBuffer, maxBytesToRead);
    // An end of 0 or a negative error leaves the count alone. Bytes read again after seeking back
    // count again.
    if (n > 0)
        delivered += n;
    return n;
}

juce::int64 CountingStream::getPosition() { return source->getPosition(); }

bool CountingStream::setPosition (juce::int64 newPosition) { return source->setPosition (newPosition); }

} // namespace orvane

#include "OrvaneProcessor.h"
#include "SprinkleAnalysis.h"

#include <cmath>
#include <cstdio>

namespace orvane
{

namespace
{
constexpr int sprinkleTimerMs = 100;

juce::String sprinkleSummary (const SprinkleReport& report)
{
    char text[200];
    std::snprintf (text,
                   sizeof (text),
                   "%.0f s heard: level %.0f dBFS, dynamics %.0f dB, noise %.0f dBFS, sibilance %.1f kHz",
                   report.secondsHeard,
                   report.levelDb,
                   report.loudDb - report.quietDb,
                   report.noiseDb,
                   report.sibilanceHz / 1000.0);
    return juce::String (text);
}
} // namespace

void OrvaneProcessor::toggleSprinkle()
{
    const std::lock_guard<std::mutex> lock (captureLock);

    if (sprinkleState.load() == (int) SprinkleState::listening)
    {
        sprinkleState.store ((int) SprinkleState::idle);
        stopTimer();
        releaseCapture();
        return;
    }

    if (captureCapacity.load() <= 0)
        return;

    // The memory is made here, before the audio thread may write it.
    for (auto& capture : captureBuffers)
        capture.commit();

    // The count is reset before the state so the audio thread never appends to a stale count.
    captureCount.store (0);
    sprinkleState.store ((int) SprinkleState::listening);
    startTimer (sprinkleTimerMs);
}

void OrvaneProcessor::releaseCapture() noexcept
{
    // A block still being captured may write a sample or two after this; it
    // only brings its page back.
    for (auto& capture : captureBuffers)
        capture.discard();
}

void OrvaneProcessor::timerCallback()
{
    if (sprinkleState.load() != (int) SprinkleState::listening)
    {
        stopTimer();
        return;
    }

    if (captureCount.load (std::memory_order_acquire) < captureCapacity.load())
        return;

    stopTimer();
    SprinkleReport report;

    {
        // prepareToPlay runs on the host's thread and may resize the capture;
        // it takes this lock too, so the vectors stay put while they are read.
        const std::lock_guard<std::mutex> lock (captureLock);
        const auto capacity = captureCapacity.load();

        if (sprinkleState.load() != (int) SprinkleState::listening
            || captureCount.load (std::memory_order_acquire) < capacity)
            return;

        // The rate the capture was sized for; unlike getSampleRate() it cannot
        // change under us while the host re-prepares.
        const auto rate = captureRate > 0.0 ? captureRate : 48000.0;
        report = analyseCapture (captureBuffers[0].data(), captureBuffers[1].data(), capacity, rate);
        releaseCapture();
    }

    applySprinkle (report);

    auto expected = (int) SprinkleState::listening;
    sprinkleState.compare_exchange_strong (expected, (int) SprinkleState::done);
}

void OrvaneProcessor::applySprinkle (const SprinkleReport& report)
{
    if (!report.heard)
    {
        statusLine = "SPRINKLE heard only silence: play the track and press again";
        return;
    }

    for (const auto& suggestion : suggestFromSprinkle (report))
    {
        const auto index = paramIndex (*this, suggestion.id);
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (suggestion.id));

        if (index < 0 || param == nullptr)
            continue;

        const auto& paramSpec = spec->params[(size_t) index];
        auto value = suggestion.value < paramSpec.minValue ? paramSpec.minValue
                                                           : std::fmin (paramSpec.maxValue, suggestion.value);

        if (paramSpec.isDiscrete())
            value = std::round (value);

        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (param->getNormalisableRange().snapToLegalValue (value)));
        param->endChangeGesture();
    }

    sprinkled.store (true);
    statusLine = "SPRINKLED  " + sprinkleSummary (report);
    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
}

} // namespace orvane

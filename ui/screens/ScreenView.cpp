/*
 * Runs the frame loop shared by the display screens and gives them guarded reads of the processor.
 * The timer asks the pacer how many frames are due, advance turns them into one tick or a
 * catch-up, and a repaint follows. wakeIfIdle takes the same path without the repaint, as it is
 * called while the board is already painting.
 */
#include "ScreenView.h"

#include "DrawingKit.h"
#include "OrvaneProcessor.h"

namespace orvane
{
ScreenView::ScreenView (OrvaneProcessor& p)
    : processor (&p)
    , palette (&p.getSpec().palette)
{
    pacer.start();
}

ScreenView::~ScreenView()
{
    // Stops the timer while the pacer still exists, since timerCallback uses it and members are
    // destroyed before the Timer base.
    stopTimer();
}

void ScreenView::timerCallback()
{
    const int frames = pacer.framesDue();
    if (frames == 0)
        return;
    advance (frames);
    repaint();
}

void ScreenView::wakeIfIdle()
{
    if (const int frames = pacer.wake(); frames > 0)
        advance (frames);
}

void ScreenView::paintStaticBase (juce::Graphics& g)
{
    drawScreenFrame (g, {0.0f, 0.0f, (float) getWidth(), (float) getHeight()}, paletteColour (5));
}

void ScreenView::catchUp (int frames)
{
    for (int i = juce::jmin (frames, maxCatchUpFrames); --i >= 0;)
        tick();
}

void ScreenView::advance (int frames)
{
    // A single frame goes straight to tick, so an override of catchUp is reached from here only
    // with two or more.
    if (frames > 1)
        catchUp (frames);
    else
        tick();
}

const PluginSpec& ScreenView::getSpec() const noexcept
{
    return processor->getSpec();
}

juce::Colour ScreenView::paletteColour (int n) const noexcept
{
    return juce::Colour ((*palette)[(size_t) juce::jlimit (0, 5, n)]);
}

float ScreenView::meter (int slot) const noexcept
{
    if (slot < 0 || slot >= OrvaneProcessor::numMeters)
        return 0.0f;
    return processor->moduleMeters[(size_t) slot].load (std::memory_order_relaxed);
}

float ScreenView::paramValue (int index) const noexcept
{
    if (index < 0 || index >= (int) processor->paramValues.size() || processor->paramValues[(size_t) index] == nullptr)
        return 0.0f;
    return processor->getParamValue (index);
}

double ScreenView::sampleRateOr48k() const noexcept
{
    const double r = processor->getSampleRate();
    return r > 0.0 ? r : 48000.0;
}

void ScreenView::copyRecentScope (float* left, float* right, int n) const noexcept
{
    constexpr int mask = OrvaneProcessor::scopeRingSize - 1;
    const int wi = processor->scopeWriteIndex.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
    {
        // The newest sample is taken from the slot before wi. Masking wraps negative positions to
        // the ring's end, which needs a power-of-two size: wi = 0 and n = 1024 start 1024 slots
        // before the end.
        const auto slot = (size_t) ((wi - n + i) & mask);
        left[i] = processor->scopeRings[0][slot].load (std::memory_order_relaxed);
        right[i] = processor->scopeRings[1][slot].load (std::memory_order_relaxed);
    }
}

int ScreenView::numMeteredNames() const noexcept
{
    return juce::jmin (getSpec().moduleNames.size(), OrvaneProcessor::numMeters);
}
} // namespace orvane

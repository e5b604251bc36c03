#pragma once

#include "Fft.h"
#include "ScreenView.h"

#include <array>
#include <vector>

namespace orvane
{
/** Live spectrum of the output on a 20 Hz..20 kHz log axis with grids, the
    3-6-9 marks, band regions with reduction bars, split lines or numbered
    markers, the noise floor, the response curve and the meter chips. */
class CurveDisplay : public ScreenView
{
public:
    static constexpr int numBands = 160;
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;

    explicit CurveDisplay (OrvaneProcessor& processor);

    void paint (juce::Graphics&) override;
    /** Frame, frequency and level grids and the 3-6-9 marks. */
    void paintStaticBase (juce::Graphics&) override;
    void tick() override;
    /** Missed frames of a silent spell: the bands fall as many steps, then
        one tick reads today's spectrum. */
    void catchUp (int frames) override;

    /** Level in dB of band j, covering 20 * 1000^(j/160) .. 20 * 1000^((j+1)/160) Hz. */
    const std::array<float, numBands>& getSpectrumDb() const noexcept { return spectrumDb; }

private:
    std::array<float, numBands> spectrumDb;
    // Owned, not thread_local: a plug-in module must not leave per-thread
    // objects behind in the host's threads.
    Fft fft;
    std::vector<double> fftData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveDisplay)
};
} // namespace orvane

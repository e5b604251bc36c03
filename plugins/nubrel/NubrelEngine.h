#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/CrossoverNetwork.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/SettingsCache.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

namespace orvane
{

/** Nubrel's signal processing: a four-band compressor on the phase-compensated
    LR4 network, then two floating dynamic peaking bands on the compressed path,
    a dry/wet mix against the band sum and an output gain.

    The owner writes the settings (the first thirteen fields) before every
    block. At most two channels; channel 0 and 1 have their own filters and
    share the envelopes, so detection is stereo-linked. prepare() and process()
    run on the audio thread and neither allocates nor locks.
*/
class NubrelEngine
{
public:
    // Settings
    std::array<double, 3> crossoverHz{396.0, 639.0, 963.0};
    std::array<double, 4> thresholdDb{-20.0, -20.0, -20.0, -20.0};
    std::array<double, 4> ratio{3.0, 3.0, 3.0, 3.0};
    std::array<double, 4> makeupDb{0.0, 0.0, 0.0, 0.0};
    double attackMs = 10.0;
    double releaseMs = 120.0;
    double kneeDb = 6.0;
    double mix = 1.0; ///< wet share, 0 to 1
    double outputDb = 0.0;
    std::array<double, 2> floatHz{3960.0, 9630.0};
    std::array<double, 2> floatQ{2.0, 2.0};
    std::array<double, 2> floatThresholdDb{-30.0, -30.0};
    std::array<double, 2> floatRangeDb{-6.0, -6.0}; ///< negative cuts, positive boosts

    // Results of the last block
    std::array<double, 4> bandReductionDb{0.0, 0.0, 0.0, 0.0}; ///< largest reduction per band, dB >= 0
    std::array<double, 2> floatActivityDb{0.0, 0.0};           ///< largest |gain| per floating band, dB >= 0

    /** Current gain of floating band A and B in dB; read from any thread (relaxed). */
    std::atomic<double> floatGainDb[2]{{0.0}, {0.0}};

    // State
    double sampleRate = 48000.0;
    CrossoverNetwork crossovers;
    std::array<EnvelopeFollower, 4> bandEnvelopes;
    std::array<EnvelopeFollower, 2> floatEnvelopes;
    std::array<std::array<BiquadSection, 2>, 2> floatPeaking;   ///< [band][channel]
    std::array<std::array<BiquadSection, 2>, 2> floatDetectors; ///< [band][channel]
    uint32_t redesignCounter = 0;

    /** What process derives from the settings and the rate, kept until one of
        them changes: the designs depend on nothing else, so they come out the
        same.
    */
    struct Derived
    {
        SettingsCache<29> inputs; ///< the settings, then the rate
        std::array<double, 4> slope{}, quietEdge{}, makeupGain{};
        std::array<double, 2> floatIdle{}, floatFull{};
        std::array<double, 2> peakingCos{}, peakingSin{}; ///< of each floating band's frequency
        double outputGain = 1.0;
    };
    Derived derived;

    /** The floating gain each band's peaking sections were last designed
        for; NaN while unknown.
    */
    std::array<double, 2> peakingDesignGainDb{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

    /** Stores the rate, designs the crossovers and clears every filter
        memory, the envelopes and the redesign phase.
    */
    void prepare (double newSampleRate) noexcept;

    /** Processes numChannels (1 or 2) arrays of numSamples samples in place. */
    void process (double* const* channels, int numChannels, int numSamples) noexcept;

private:
    std::array<double, 29> currentSettings() const noexcept;
    void derive() noexcept;
    void designPeakingAt (std::size_t band, double gainDb) noexcept;
};

} // namespace orvane

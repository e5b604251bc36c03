#pragma once

#include "dsp/CrossoverNetwork.h"
#include "dsp/EnvelopeFollower.h"

#include "dsp/SettingsCache.h"

#include <array>

namespace orvane
{

/** Krevin's signal processing: the phase-compensated four-band LR4 split, a
    stereo-linked peak envelope per band with its own attack and release, a
    saturating range law that turns a band down (negative range) or up
    (positive range) as it rises past its threshold, band gains and an output
    gain. The output is always the processed band sum.

    The owner writes the settings (the first eight fields) before every block
    and resets the states on prepare. At most two channels; process() runs on
    the audio thread and neither allocates nor locks.
*/
class KrevinEngine
{
public:
    // Settings
    std::array<double, 3> crossoverHz{396.0, 639.0, 963.0};
    std::array<double, 4> thresholdDb{-24.0, -24.0, -24.0, -24.0}; ///< dBFS
    std::array<double, 4> rangeDb{-6.0, -6.0, -6.0, -6.0};         ///< negative turns down, positive turns up
    std::array<double, 4> makeupDb{0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> attackMs{20.0, 15.0, 10.0, 5.0};
    std::array<double, 4> releaseMs{200.0, 150.0, 120.0, 80.0};
    double kneeDb = 8.0; ///< >= 0
    double outputDb = 0.0;

    /** Per band, the negated dynamic gain of largest magnitude during the last
        block, dB: positive when the band was turned down, negative when up.
    */
    std::array<double, 4> bandMeterDb{0.0, 0.0, 0.0, 0.0};

    // State
    double sampleRate = 48000.0;
    CrossoverNetwork crossovers;
    std::array<EnvelopeFollower, 4> bandEnvelopes;

    /** What process derives from the settings and the rate, kept until one of
        them changes: the designs depend on nothing else, so they come out the
        same.
    */
    struct Derived
    {
        SettingsCache<26> inputs; ///< the settings, then the rate
        std::array<double, 4> quietEdge{}, makeupGain{};
        double knee = 0.0, outGain = 1.0;
    };
    Derived derived;

    /** Clears every filter memory and envelope; designs nothing. */
    void clearState() noexcept;

    /** Processes numChannels (1 or 2) arrays of numSamples samples in place.
        A block that ends on a non-finite sample clears the states afterwards.
    */
    void process (double* const* channels, int numChannels, int numSamples) noexcept;

    /** The fraction (0 to 1) of a band's range applied at a level over its
        threshold, for a knee of kneeDb.
    */
    static double rangeAmount (double overDb, double kneeDb) noexcept;

private:
    std::array<double, 26> currentSettings() const noexcept;
    void derive() noexcept;
};

} // namespace orvane

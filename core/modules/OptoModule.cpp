#include "modules/OptoModule.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
// The RBJ high shelf at a fixed corner, limited only by the rate's top.
void designEmphasisShelf (BiquadSection& section, double gainDb, double sampleRate) noexcept
{
    designHighShelf (section, std::min (0.49 * sampleRate, 2500.0), 0.7, gainDb, sampleRate);
}
} // namespace

void OptoModule::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    memoryLevel = 0.0;
    cellLevel = 0.0;
    sampleTime = 1.0 / newSampleRate;

    for (auto& stage : stages)
        stage.reset();

    for (auto& blocker : dcBlockers)
        blocker.reset (newSampleRate);

    for (auto& shelf : emphasisShelves)
        shelf.clear();

    cellInput = {0.0, 0.0};
}

void OptoModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    const int numChannels = std::clamp (channelCount, 0, 2);

    const double detectorGain = 0.9 * std::pow (10.0, peakReduction * 0.45 * 0.05);
    memoryShare = memory / 100.0;
    attackTime = limit ? 0.004 : 0.01;
    const double exponent = limit ? 9.0 : 2.0;

    for (auto& shelf : emphasisShelves)
        designEmphasisShelf (shelf, emphasis * 0.12, sampleRate);

    const double driveGain = std::pow (10.0, drive * 0.18 * 0.05);
    for (auto& stage : stages)
        stage.shape (drive * 0.15 / 100.0);

    const double outputGain = std::pow (10.0, gainDb * 0.05);
    const double wet = mix / 100.0;
    double largestReduction = 0.0;

    for (int n = 0; n < sampleCount; ++n)
    {
        double detected = 0.0;
        for (int c = 0; c < numChannels; ++c)
            detected = std::max (detected, std::abs (emphasisShelves[(size_t) c].process (cellInput[(size_t) c])));

        const double x = detected * detectorGain;

        const double tau = x > cellLevel
                               ? attackTime
                               : minRelease + std::clamp (memoryLevel, 0.0, 1.0) * (maxRelease - minRelease) * memoryShare;
        cellLevel += sampleTime / (sampleTime + tau) * (x - cellLevel);

        const double memoryTime = cellLevel > memoryLevel ? 1.2 : 6.0;
        memoryLevel += sampleTime / (sampleTime + memoryTime) * (cellLevel - memoryLevel);

        const double g = 1.0 / (std::pow (cellLevel, exponent) + 1.0);
        largestReduction = std::max (largestReduction, -20.0 * std::log10 (std::max (1.0e-12, g)));

        std::array<double, 2> driven{};
        for (int c = 0; c < numChannels; ++c)
        {
            const auto ch = (size_t) c;
            cellInput[ch] = channels[c][n] * g;
            driven[ch] = channels[c][n] * g * driveGain;
        }

        processTanhStages (stages.data(), driven.data(), numChannels);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto ch = (size_t) c;
            const double v = channels[c][n];
            const double h = dcBlockers[ch].process (driven[ch] / driveGain);
            channels[c][n] = ((h - v) * wet + v) * outputGain;
        }
    }

    gainReductionDb = largestReduction;
}

} // namespace orvane

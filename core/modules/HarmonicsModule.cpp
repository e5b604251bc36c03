#include "modules/HarmonicsModule.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

void HarmonicsModule::reset (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    crossovers.clear();

    for (auto& channelStages : stages)
        for (auto& stage : channelStages)
            stage.reset();

    for (auto& channelBlockers : dcBlockers)
        for (auto& blocker : channelBlockers)
            blocker.reset (newSampleRate);
}

void HarmonicsModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    const int numChannels = std::clamp (channelCount, 0, 2);

    designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);

    std::array<double, 4> driveGain{}, share{}, levelGain{};
    for (size_t k = 0; k < 4; ++k)
    {
        driveGain[k] = std::pow (10.0, driveAmount[k] * 0.3 * 0.05);
        share[k] = driveAmount[k] / 100.0 * 1.5;
        levelGain[k] = std::pow (10.0, levelDb[k] * 0.05);
    }

    const double bias = character * 0.6 / 100.0;
    for (auto& channelStages : stages)
        for (auto& stage : channelStages)
            stage.shape (bias);

    const double outputGain = std::pow (10.0, outputDb * 0.05);
    std::array<double, 4> peaks{};
    std::array<std::array<double, 4>, 2> bands{};
    std::array<double, 8> driven{};
    static_assert (sizeof (stages) == 8 * sizeof (TanhStage), "the stages of both channels run as one array");

    for (int n = 0; n < sampleCount; ++n)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const auto ch = (size_t) c;
            crossovers.split (c, channels[c][n], bands[ch]);
            for (size_t k = 0; k < 4; ++k)
                driven[ch * 4 + k] = driveGain[k] * bands[ch][k];
        }

        processTanhStages (stages[0].data(), driven.data(), 4 * numChannels);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto ch = (size_t) c;
            double sum = 0.0;
            for (size_t k = 0; k < 4; ++k)
            {
                const double added = dcBlockers[ch][k].process (driven[ch * 4 + k] / driveGain[k] - bands[ch][k]);
                peaks[k] = std::max (peaks[k], std::abs (added));
                sum += (share[k] * added + bands[ch][k]) * levelGain[k];
            }

            channels[c][n] = sum * outputGain;
        }
    }

    for (size_t k = 0; k < 4; ++k)
        bandActivity[k] = std::max (0.0, 20.0 * std::log10 (std::max (1.0e-12, peaks[k])) + 60.0) / 3.0;
}

} // namespace orvane

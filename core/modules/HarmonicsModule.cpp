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

    // The channels are independent, and nothing a stage gives goes back into the
    // network, so a chunk is split first and its bands then go through the
    // stages band by band.
    auto network = crossovers;
    constexpr int chunk = 64;
    std::array<std::array<double, chunk>, 4> bands, driven;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = (size_t) c;
        auto blockers = dcBlockers[ch];
        for (int start = 0; start < sampleCount; start += chunk)
        {
            const int length = std::min (chunk, sampleCount - start);
            double* samples = channels[c] + start;
            for (int i = 0; i < length; ++i)
            {
                std::array<double, 4> split;
                network.split (c, samples[i], split);
                for (size_t k = 0; k < 4; ++k)
                {
                    bands[k][(size_t) i] = split[k];
                    driven[k][(size_t) i] = driveGain[k] * split[k];
                }
            }

            for (size_t k = 0; k < 4; ++k)
                processTanhBlock (stages[ch][k], driven[k].data(), length);

            for (int i = 0; i < length; ++i)
            {
                const auto n = (size_t) i;
                double sum = 0.0;
                for (size_t k = 0; k < 4; ++k)
                {
                    const double added = blockers[k].process (driven[k][n] / driveGain[k] - bands[k][n]);
                    peaks[k] = std::max (peaks[k], std::abs (added));
                    sum += (share[k] * added + bands[k][n]) * levelGain[k];
                }

                samples[i] = sum * outputGain;
            }
        }
        dcBlockers[ch] = blockers;
    }
    crossovers = network;

    for (size_t k = 0; k < 4; ++k)
        bandActivity[k] = std::max (0.0, 20.0 * std::log10 (std::max (1.0e-12, peaks[k])) + 60.0) / 3.0;
}

} // namespace orvane

/*
 * Splits the signal into four bands, saturates a boosted copy of each and adds back only what the
 * saturation changed. In process, each chunk passes through the crossover, then the tanh stages,
 * then the DC blockers and the mix, which overwrites the input. The crossover, stage and blocker
 * states continue across chunks and blocks, so reset is for a new stream or rate. The peaks of the
 * added parts become the band meters at the end.
 */
#include "modules/HarmonicsModule.h"

#include "dsp/StereoSplitter.h"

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

    // The blockers are given the rate only here, so a new rate has to come through reset; writing
    // sampleRate alone would not reach them.
    for (auto& channelBlockers : dcBlockers)
        for (auto& blocker : channelBlockers)
            blocker.reset (newSampleRate);
}

void HarmonicsModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    const int numChannels = std::clamp (channelCount, 0, 2);

    // Designs and gains are derived again only when one of their inputs changed.
    if (crossoverInputs.changed ({crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate}))
        designCrossovers (crossovers, crossoverHz[0], crossoverHz[1], crossoverHz[2], sampleRate);

    auto& driveGain = derived.driveGain;
    auto& share = derived.share;
    auto& levelGain = derived.levelGain;
    if (gainInputs.changed ({driveAmount[0], driveAmount[1], driveAmount[2], driveAmount[3], levelDb[0], levelDb[1], levelDb[2], levelDb[3], outputDb}))
    {
        for (size_t k = 0; k < 4; ++k)
        {
            // Drive 0..100 maps to 0..30 dB, so the gain is at least 1 and can be divided out
            // later. Drive 30 gives 9 dB, a gain of about 2.82, and a share of 0.45.
            driveGain[k] = std::pow (10.0, driveAmount[k] * 0.3 * 0.05);
            share[k] = driveAmount[k] / 100.0 * 1.5;
            levelGain[k] = std::pow (10.0, levelDb[k] * 0.05);
        }
        derived.outputGain = std::pow (10.0, outputDb * 0.05);
    }

    // Shaping with the bias a stage already has leaves it as it is.
    const double bias = character * 0.6 / 100.0;
    // The negated comparison also holds when either bias is NaN, so such a stage is shaped again.
    for (auto& channelStages : stages)
        for (auto& stage : channelStages)
            if (!(stage.bias == bias))
                stage.shape (bias);

    const double outputGain = derived.outputGain;
    std::array<double, 4> peaks{};

    // Nothing a stage gives goes back into the network, so a chunk is split
    // first (both channels in one register) and its bands then go through the
    // stages band by band.
    auto network = crossovers;
    // Built on the local copy after any new design, so that it works with the current
    // coefficients.
    StereoSplitter pairs (network);
    constexpr int chunk = 64;
    std::array<std::array<std::array<double, chunk>, 4>, 2> bands, driven;
    for (int start = 0; start < sampleCount; start += chunk)
    {
        const int length = std::min (chunk, sampleCount - start);
        for (int i = 0; i < length; ++i)
        {
            const auto n = (size_t) i;
            std::array<std::array<double, 4>, 2> split;
            if (numChannels == 2)
            {
                StereoSplitter::Pair both[4];
                pairs.split (StereoSplitter::Pair{channels[0][start + i], channels[1][start + i]}, both);
                for (size_t k = 0; k < 4; ++k)
                    split[0][k] = both[k][0], split[1][k] = both[k][1];
            }
            else if (numChannels == 1)
            {
                network.split (0, channels[0][start + i], split[0]);
            }

            for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
                for (size_t k = 0; k < 4; ++k)
                {
                    bands[ch][k][n] = split[ch][k];
                    driven[ch][k][n] = driveGain[k] * split[ch][k];
                }
        }

        for (int c = 0; c < numChannels; ++c)
        {
            const auto ch = (size_t) c;
            // The stages overwrite driven with their output, while bands keeps the clean signal
            // that the mix subtracts and adds back.
            for (size_t k = 0; k < 4; ++k)
                processTanhBlock (stages[ch][k], driven[ch][k].data(), length);

            auto& blockers = dcBlockers[ch];
            double* samples = channels[c] + start;
            for (int i = 0; i < length; ++i)
            {
                const auto n = (size_t) i;
                double sum = 0.0;
                for (size_t k = 0; k < 4; ++k)
                {
                    // Undoing the drive gain before subtracting leaves only the change made by the
                    // stage. For a plain tanh, a band sample of 0.1 at gain 2.82 comes back as
                    // about 0.0974, so -0.0026 is added. The blocker removes the constant offset
                    // that a biased curve produces.
                    const double added = blockers[k].process (driven[ch][k][n] / driveGain[k] - bands[ch][k][n]);
                    // Measured before share and level, so the meter does not follow those two, and
                    // the larger of the channels counts.
                    peaks[k] = std::max (peaks[k], std::abs (added));
                    sum += (share[k] * added + bands[ch][k][n]) * levelGain[k];
                }

                samples[i] = sum * outputGain;
            }
        }
    }
    // Only the two-channel path advances pairs; a mono block advances network itself, whose states
    // a store could overwrite.
    if (numChannels == 2)
        pairs.store (network);
    crossovers = network;

    // A peak of 0.1 is -20 dB and gives 40 / 3, about 13.3. Silence or an empty block is floored
    // at -240 dB and gives 0; a peak above 1 reads more than 20.
    for (size_t k = 0; k < 4; ++k)
        bandActivity[k] = std::max (0.0, 20.0 * std::log10 (std::max (1.0e-12, peaks[k])) + 60.0) / 3.0;
}

} // namespace orvane

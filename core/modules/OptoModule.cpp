#include "modules/OptoModule.h"

#include "dsp/StereoSection.h"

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

    memoryShare = memory / 100.0;
    attackTime = limit ? 0.004 : 0.01;
    const double exponent = limit ? 9.0 : 2.0;

    // Designs and gains are derived again only when one of their inputs changed,
    // and shaping with the bias a stage already has leaves it as it is.
    if (shelfInputs.changed ({emphasis, sampleRate}))
        for (auto& shelf : emphasisShelves)
            designEmphasisShelf (shelf, emphasis * 0.12, sampleRate);

    if (gainInputs.changed ({peakReduction, drive, gainDb}))
    {
        derived.detectorGain = 0.9 * std::pow (10.0, peakReduction * 0.45 * 0.05);
        derived.driveGain = std::pow (10.0, drive * 0.18 * 0.05);
        derived.outputGain = std::pow (10.0, gainDb * 0.05);
    }
    const double detectorGain = derived.detectorGain, driveGain = derived.driveGain, outputGain = derived.outputGain;

    for (auto& stage : stages)
        if (!(stage.bias == drive * 0.15 / 100.0))
            stage.shape (drive * 0.15 / 100.0);

    const double wet = mix / 100.0;

    // The cell's state in locals: the compiler cannot keep members in registers
    // across writes through the channel pointers.
    auto shelves = emphasisShelves;
    auto previous = cellInput;
    double level = cellLevel, memorised = memoryLevel;
    double smallestGain = 1.0;

    // The steps of the fixed time constants, the same quotients taken once.
    const double attackStep = sampleTime / (sampleTime + attackTime);
    const double chargeStep = sampleTime / (sampleTime + 1.2);
    const double dischargeStep = sampleTime / (sampleTime + 6.0);

    // One sample of the cell from the detected level: its gain. The release
    // step is worked out whether or not it is taken, so nothing waits on a
    // branch.
    const auto cellGain = [&] (double detected) noexcept
    {
        const double x = detected * detectorGain;
        const double release = sampleTime / (sampleTime + (minRelease + std::clamp (memorised, 0.0, 1.0) * (maxRelease - minRelease) * memoryShare));
        const double step = x > level ? attackStep : release;
        level += step * (x - level);

        memorised += (level > memorised ? chargeStep : dischargeStep) * (level - memorised);

        // x * x is what pow gives for a square, at a fraction of its cost.
        const double g = 1.0 / ((limit ? std::pow (level, exponent) : level * level) + 1.0);
        smallestGain = std::min (smallestGain, g);
        return g;
    };

    // With two channels the shelves, the cell's inputs and the DC blockers
    // run both channels in one register.
    StereoSection stereoShelf = StereoSection::of (shelves[0], shelves[1]);
    StereoPair stereoPrevious = StereoPair::of (previous[0], previous[1]);
    const StereoPair dcCoefficient = StereoPair::of (dcBlockers[0].coefficient, dcBlockers[1].coefficient);
    StereoPair dcLastInput = StereoPair::of (dcBlockers[0].lastInput, dcBlockers[1].lastInput);
    StereoPair dcState = StereoPair::of (dcBlockers[0].state, dcBlockers[1].state);

    // The stage never feeds the cell, so a chunk's cell runs first and its
    // stage inputs then go through the stages together.
    constexpr int chunk = 64;
    std::array<std::array<double, chunk>, 2> driven;
    for (int start = 0; start < sampleCount; start += chunk)
    {
        const int length = std::min (chunk, sampleCount - start);
        if (numChannels == 2)
        {
            for (int i = 0; i < length; ++i)
            {
                const int n = start + i;
                const double g = cellGain (stereoShelf.process (stereoPrevious).linkedPeak());
                stereoPrevious = StereoPair::of (channels[0][n], channels[1][n]) * g;
                const StereoPair d = stereoPrevious * driveGain;
                d.storeLeft (&driven[0][(size_t) i]);
                d.storeRight (&driven[1][(size_t) i]);
            }
        }
        else
        {
            for (int i = 0; i < length; ++i)
            {
                const int n = start + i;
                double detected = 0.0;
                for (int c = 0; c < numChannels; ++c)
                    detected = std::max (detected, std::abs (shelves[(size_t) c].process (previous[(size_t) c])));

                const double g = cellGain (detected);
                for (int c = 0; c < numChannels; ++c)
                {
                    const auto ch = (size_t) c;
                    previous[ch] = channels[c][n] * g;
                    driven[ch][(size_t) i] = channels[c][n] * g * driveGain;
                }
            }
        }

        for (int c = 0; c < numChannels; ++c)
            processTanhBlock (stages[(size_t) c], driven[(size_t) c].data(), length);

        if (numChannels == 2)
        {
            for (int i = 0; i < length; ++i)
            {
                const auto j = (size_t) i;
                const StereoPair v = StereoPair::of (channels[0][start + i], channels[1][start + i]);
                const StereoPair x = StereoPair::of (driven[0][j], driven[1][j]) / StereoPair::both (driveGain);
                dcState = dcCoefficient * dcState + (x - dcLastInput);
                dcLastInput = x;
                const StereoPair out = ((dcState - v) * wet + v) * outputGain;
                out.storeLeft (channels[0] + start + i);
                out.storeRight (channels[1] + start + i);
            }
            continue;
        }

        for (int c = 0; c < numChannels; ++c)
        {
            const auto ch = (size_t) c;
            auto blocker = dcBlockers[ch];
            double* samples = channels[c] + start;
            for (int i = 0; i < length; ++i)
            {
                const double v = samples[i];
                const double h = blocker.process (driven[ch][(size_t) i] / driveGain);
                samples[i] = ((h - v) * wet + v) * outputGain;
            }
            dcBlockers[ch] = blocker;
        }
    }

    if (numChannels == 2)
    {
        stereoShelf.storeStates (shelves[0], shelves[1]);
        previous = {stereoPrevious.left(), stereoPrevious.right()};
        for (std::size_t c = 0; c < 2; ++c)
        {
            dcBlockers[c].lastInput = dcLastInput[(int) c];
            dcBlockers[c].state = dcState[(int) c];
        }
    }
    emphasisShelves = shelves;
    cellInput = previous;
    cellLevel = level;
    memoryLevel = memorised;

    // The reduction falls as the gain rises, so the block's largest is the smallest gain's.
    gainReductionDb = sampleCount > 0 ? std::max (0.0, -20.0 * std::log10 (std::max (1.0e-12, smallestGain))) : 0.0;
}

} // namespace orvane

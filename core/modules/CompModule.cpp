#include "modules/CompModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane
{

namespace
{
// log10 and pow as they are: the ceiling stage's quotient turns any last-bit
// change upstream into output changes well above 1e-12.
double toDb (double level) noexcept { return 20.0 * std::log10 (std::max (1.0e-12, level)); }
} // namespace

// The quadratic knee meets both straight parts without a step. With slopeFactor 0.75 it gives 0 dB
// at -3, -0.5625 dB at 0 and -2.25 dB at +3, which equals -0.75 * 3.
double CompModule::staticCurveDb (double overDb, double slopeFactor) noexcept
{
    if (overDb > 3.0)
        return -slopeFactor * overDb;
    if (overDb < -3.0)
        return 0.0;
    return -slopeFactor * (overDb + 3.0) * (overDb + 3.0) / 12.0;
}

void CompModule::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    fastEnvelope.value = 0.0;
    slowEnvelope.value = 0.0;
    levelEnvelope.value = 0.0;
    smoothedGainDb = 0.0;
    for (auto& stage : ceilingStages)
        stage.reset();
}

void CompModule::process (double* const* channels, int channelCount, int sampleCount) noexcept
{
    const int numChannels = std::clamp (channelCount, 0, 2);

    // Coefficients and gains are derived again only when one of their inputs changed.
    if (coefficientInputs.changed ({releaseMs, sampleRate}))
    {
        fastEnvelope.setCoefficients (attackReleaseCoefficients (0.5, 30.0, sampleRate));
        slowEnvelope.setCoefficients (attackReleaseCoefficients (25.0, 250.0, sampleRate));
        levelEnvelope.setCoefficients (attackReleaseCoefficients (3.0, releaseMs, sampleRate));
    }

    const double threshold = -0.4 * amount;
    const double ratio = 2.0 + 0.04 * amount;
    const double slopeFactor = 1.0 - 1.0 / std::max (1.0, ratio);
    if (gainInputs.changed ({amount, outputDb, ceilingDb, sampleRate, gateDb}))
    {
        // Margins of 1e-9 (nearly 1e-8 dB) lie far beyond log10's rounding.
        derived.openGate = gateDb > -200.0 ? std::pow (10.0, gateDb * 0.05) * (1.0 + 1.0e-9) : std::numeric_limits<double>::infinity();
        derived.belowKnee = std::pow (10.0, (threshold - 3.0) * 0.05) * (1.0 - 1.0e-9);
        derived.makeUp = std::pow (10.0, (-0.3 * staticCurveDb (-12.0 - threshold, slopeFactor) + outputDb) * 0.05);
        derived.ceiling = std::pow (10.0, ceilingDb * 0.05);
        derived.smoothing = std::exp (-1.0 / (sampleRate * 0.002));
    }
    const double makeUp = derived.makeUp, ceiling = derived.ceiling, smoothing = derived.smoothing;

    double largestLift = 0.0, largestGate = 0.0, largestCompression = 0.0;

    // Envelopes in locals, since writes through the channel pointers would
    // otherwise reload them every sample.
    auto level = levelEnvelope, slow = slowEnvelope, fast = fastEnvelope;
    double smoothed = smoothedGainDb;

    // The ceiling never feeds the detector, so a chunk's gains come first and
    // its ceiling inputs then go through the stages together.
    constexpr int chunk = 64;
    std::array<std::array<double, chunk>, 2> limited;
    for (int start = 0; start < sampleCount; start += chunk)
    {
        const int length = std::min (chunk, sampleCount - start);
        for (int i = 0; i < length; ++i)
        {
            const int n = start + i;
            double u = 0.0;
            for (int c = 0; c < numChannels; ++c)
                u = std::max (u, std::abs (channels[c][n]));

            level.step (u);
            slow.step (u);
            fast.step (u);

            // Fast surely below slow (by far more than the logs' rounding) lifts by exactly 0, as does no energy.
            const bool noLift = energy == 0.0 || fast.value < slow.value * (1.0 - 1.0e-9);
            const double lift = noLift ? 0.0 : std::min (9.0, std::max (0.0, toDb (fast.value) - toDb (slow.value)) * energy / 100.0 * 0.6);

            // Without lift, a level surely above the gate threshold and surely
            // below the knee needs neither gate nor compression, nor its log.
            double gate = 0.0, comp = 0.0;
            if (!(noLift && level.value > derived.openGate && level.value < derived.belowKnee))
            {
                const double w = toDb (level.value);

                // Below the gate threshold the output drops 3 dB per dB of input, down to -40 dB of gain.
                gate = gateDb > w ? std::max (2.0 * (w - gateDb), -40.0) : 0.0;

                // The lift raises the level that the compressor sees.
                comp = staticCurveDb (lift + w - threshold, slopeFactor);
            }

            const double target = lift + gate + comp;
            smoothed = target + (smoothed - target) * smoothing;

            largestLift = std::max (largestLift, lift);
            largestGate = std::max (largestGate, -gate);
            largestCompression = std::max (largestCompression, -comp);

            const double k = std::pow (10.0, smoothed * 0.05) * makeUp;
            for (int c = 0; c < numChannels; ++c)
                limited[(size_t) c][(size_t) i] = k * channels[c][n] / ceiling;
        }

        for (int c = 0; c < numChannels; ++c)
        {
            auto& values = limited[(size_t) c];
            processTanhBlock (ceilingStages[(size_t) c], values.data(), length);
            double* samples = channels[c] + start;
            for (int i = 0; i < length; ++i)
                samples[i] = values[(size_t) i] * ceiling;
        }
    }

    levelEnvelope = level;
    slowEnvelope = slow;
    fastEnvelope = fast;
    smoothedGainDb = smoothed;

    liftDb = largestLift;
    gateReductionDb = largestGate;
    compressionDb = largestCompression;
}

} // namespace orvane

/*
 * Drives the engine with DC, sines, noise and silence and checks its audio, meters and filter
 * coefficients against numbers worked out by hand or against a second engine or crossover network.
 * Each test sets the engine's public fields, calls prepare, processes a signal in place, then
 * reads the results. The helpers build the signals, switch the dynamics off and compare
 * coefficients. Where the engine must repeat itself bit for bit the tests compare exactly; where
 * filters settle or decibels are computed they allow a small tolerance.
 */
#include "NubrelEngine.h"
#include "StereoSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace
{
constexpr double fs = 48000.0;

using Stereo = test::StereoSignal;

Stereo noise (size_t length, unsigned seed, double amplitude = 0.5)
{
    return test::uniformNoise (length, seed, amplitude);
}

Stereo sine (size_t length, double hz, double amplitude)
{
    // Both channels carry the same samples, starting at phase 0, so a test may read either one.
    Stereo s (length);
    for (size_t n = 0; n < length; ++n)
        s.left[n] = s.right[n] = amplitude * std::sin (2.0 * M_PI * hz * (double) n / fs);
    return s;
}

// Amplitude ratio, not power: 6 dB gives about 1.995, -20 dB gives 0.1.
double fromDb (double db) { return std::pow (10.0, db / 20.0); }

/** No dynamics anywhere: ratio 1, both floating ranges 0. */
void makeTransparent (NubrelEngine& engine)
{
    engine.ratio = {1.0, 1.0, 1.0, 1.0};
    engine.floatRangeDb = {0.0, 0.0};
}

/** The four bands of a separate network, summed. */
Stereo bandSum (const Stereo& input, const std::array<double, 3>& crossoverHz)
{
    CrossoverNetwork network;
    designCrossovers (network, crossoverHz[0], crossoverHz[1], crossoverHz[2], fs);
    Stereo out (input.left.size());
    // One array serves both channels, so the left sum must be taken before the right split
    // overwrites it.
    std::array<double, 4> b;
    for (size_t n = 0; n < input.left.size(); ++n)
    {
        network.split (0, input.left[n], b);
        out.left[n] = b[0] + b[1] + b[2] + b[3];
        network.split (1, input.right[n], b);
        out.right[n] = b[0] + b[1] + b[2] + b[3];
    }
    return out;
}

bool sameCoefficients (const BiquadSection& a, const BiquadSection& b)
{
    // Leaves out the filter memory z1 and z2, which moves with the signal. Exact comparison is
    // right here: coefficients that were not redesigned keep their bits.
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}
} // namespace

TEST (NubrelEngine, GainComputerFollowsTheKneeLaw)
{
    // A DC input lands wholly in band 1 once the network settles, so the
    // output over the input is that band's gain. Envelopes follow at once.
    struct Case
    {
        double kneeDb, ratio, overDb, makeupDb, expectedDb;
    };
    // With slope 1 - 1/ratio, the gain is 0 up to -knee/2, -slope * (over + knee/2)^2 / (2 * knee)
    // inside the knee and -slope * over beyond it. Knee 6, ratio 3, over 1.5 gives -(2/3) * 20.25
    // / 12 = -1.125 dB. At over = 3 the two formulas meet: (2/3) * 36 / 12 = (2/3) * 3 = 2 dB.
    // Makeup is added afterwards.
    const Case cases[]{
        {6.0, 3.0, -3.0, 0.0, 0.0},
        {6.0, 3.0, 0.0, 0.0, -0.5},
        {6.0, 3.0, 3.0, 0.0, -2.0},
        {6.0, 3.0, 1.5, 0.0, -(2.0 / 3.0) * 4.5 * 4.5 / 12.0},
        {6.0, 3.0, 9.0, 0.0, -6.0},
        {0.0, 3.0, 0.0, 0.0, 0.0}, // hard knee: no reduction at the threshold
        {0.0, 3.0, 6.0, 0.0, -4.0},
        {0.0, 4.0, 10.0, 2.0, -7.5 + 2.0},
        {12.0, 2.0, 0.0, 0.0, -0.75},
        {6.0, 1.0, 12.0, 0.0, 0.0},
        {6.0, 0.5, 12.0, -3.0, -3.0}, // a ratio below 1 acts as 1
        // The first decibels at either edge of the knee, and past a hard knee.
        {6.0, 3.0, -3.5, 0.0, 0.0},
        {6.0, 3.0, -2.5, 0.0, -(2.0 / 3.0) * 0.25 / 12.0},
        {6.0, 3.0, -2.0, 0.0, -(2.0 / 3.0) * 1.0 / 12.0},
        {6.0, 3.0, 3.5, 0.0, -(2.0 / 3.0) * 3.5},
        {6.0, 3.0, 4.0, 0.0, -(2.0 / 3.0) * 4.0},
        {12.0, 2.0, -5.5, 0.0, -0.5 * 0.25 / 24.0},
        {0.0, 3.0, -0.5, 0.0, 0.0},
        {0.0, 3.0, 0.4, 0.0, -(2.0 / 3.0) * 0.4},
        {0.0, 3.0, 1.0, 0.0, -2.0 / 3.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "knee " << c.kneeDb << ", ratio " << c.ratio << ", over " << c.overDb);
        NubrelEngine engine;
        engine.floatRangeDb = {0.0, 0.0};
        engine.attackMs = engine.releaseMs = 0.0;
        engine.kneeDb = c.kneeDb;
        engine.ratio[0] = c.ratio;
        engine.thresholdDb[0] = -20.0;
        engine.makeupDb[0] = c.makeupDb;
        engine.prepare (fs);

        // The level is set relative to the -20 dB threshold: 10 dB over is a DC of -10 dBFS, about
        // 0.316.
        const double a = fromDb (-20.0 + c.overDb);
        // One second of the same DC lets the crossover filters settle before anything is measured.
        Stereo settle (48000);
        std::fill (settle.left.begin(), settle.left.end(), a);
        std::fill (settle.right.begin(), settle.right.end(), a);
        settle.processInBlocks (engine, 512);

        // A further short block, so that the last sample and the meters both come from the settled
        // state and not from the filters' start.
        Stereo block (256);
        std::fill (block.left.begin(), block.left.end(), a);
        std::fill (block.right.begin(), block.right.end(), a);
        block.process (engine, 0, 256);

        EXPECT_NEAR (20.0 * std::log10 (block.left.back() / a), c.expectedDb, 1e-6);
        EXPECT_NEAR (20.0 * std::log10 (block.right.back() / a), c.expectedDb, 1e-6);
        // The meter shows reduction alone, as a positive number and without makeup. For ratio 4,
        // 10 dB over and 2 dB makeup the gain is -5.5 dB and the meter reads 2 + 5.5 = 7.5.
        EXPECT_NEAR (engine.bandReductionDb[0], c.makeupDb - c.expectedDb, 1e-6);
        for (size_t k = 1; k < 4; ++k)
            EXPECT_EQ (engine.bandReductionDb[k], 0.0);
    }
}

TEST (NubrelEngine, UncompressedOrDryOutputIsTheBandSumTimesTheOutputGain)
{
    struct Case
    {
        const char* name;
        bool transparent;
        double mix, outputDb;
    };
    const Case cases[]{
        {"ratio 1, ranges 0, mix 1", true, 1.0, 0.0},
        {"heavy compression, mix 0, +6 dB out", false, 0.0, 6.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NubrelEngine engine;
        engine.crossoverHz = {150.0, 900.0, 6000.0};
        if (c.transparent)
            makeTransparent (engine);
        else
        {
            // Settings far below the noise level, so that any compressed signal leaking through at
            // mix 0 would show.
            engine.thresholdDb = {-40.0, -40.0, -40.0, -40.0};
            engine.ratio = {10.0, 10.0, 10.0, 10.0};
            engine.floatThresholdDb = {-50.0, -50.0};
            engine.floatRangeDb = {-12.0, 12.0};
        }
        engine.mix = c.mix;
        engine.outputDb = c.outputDb;
        engine.prepare (fs);

        const auto input = noise (8192, 11);
        const auto expected = bandSum (input, engine.crossoverHz);
        auto output = input;
        output.processInBlocks (engine, 500);

        const double gain = fromDb (c.outputDb);
        double offInput = 0.0;
        for (size_t n = 0; n < input.left.size(); ++n)
        {
            ASSERT_NEAR (output.left[n], expected.left[n] * gain, 1e-12) << n;
            ASSERT_NEAR (output.right[n], expected.right[n] * gain, 1e-12) << n;
            // The output gain is divided out first; otherwise +6 dB alone would make the output
            // differ from the input.
            offInput = std::max (offInput, std::abs (output.left[n] / gain - input.left[n]));
        }
        // The network's phase turn makes the band sum differ from the input.
        EXPECT_GT (offInput, 0.05);

        if (c.transparent)
        {
            for (double m : engine.bandReductionDb)
                EXPECT_EQ (m, 0.0);
            for (double m : engine.floatActivityDb)
                EXPECT_EQ (m, 0.0);
        }
    }
}

TEST (NubrelEngine, FloatingBandReachesItsRangeTwelveDecibelsAboveThreshold)
{
    struct Case
    {
        double levelAboveDb, rangeDb, expectedGainDb;
    };
    // The gain grows linearly from 0 at the threshold to the full range 12 dB above it, and is
    // held at both ends. Range -6 at 6 dB above gives -6 * 6 / 12 = -3 dB; at 20 dB above it stays
    // at -6.
    const Case cases[]{
        {12.0, -6.0, -6.0},
        {20.0, -6.0, -6.0},
        {6.0, -6.0, -3.0},
        {12.0, 9.0, 9.0},
        {-0.5, -6.0, 0.0},
        {-20.0, 9.0, 0.0},
        {1.0, -6.0, -0.5},
        {11.0, -6.0, -5.5},
        {0.5, 12.0, 0.5},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.levelAboveDb << " dB above, range " << c.rangeDb);
        NubrelEngine engine;
        makeTransparent (engine);
        // The second band has a range but a threshold of 0 dBFS. The loudest case is a sine at -10
        // dBFS, so its gain must stay exactly 0.
        engine.floatRangeDb = {c.rangeDb, -3.0};
        engine.floatThresholdDb = {-30.0, 0.0};
        // The envelope jumps to each crest at once and hardly falls before the next, so a sine
        // gives a nearly steady gain instead of a ripple.
        engine.attackMs = 0.0;
        engine.releaseMs = 2000.0;
        engine.prepare (fs);

        const double a = fromDb (-30.0 + c.levelAboveDb);
        auto signal = sine (48000, 3960.0, a);
        signal.processInBlocks (engine, 480);

        EXPECT_NEAR (engine.floatGainDb[0].load(), c.expectedGainDb, 0.02);
        EXPECT_NEAR (engine.floatActivityDb[0], std::abs (c.expectedGainDb), 0.02);
        EXPECT_EQ (engine.floatGainDb[1].load(), 0.0);
        EXPECT_EQ (engine.floatActivityDb[1], 0.0);

        // The cut or boost reaches the audio at the band's centre.
        double peak = 0.0;
        // Only the last quarter second counts, after the gain and filters have settled. At 3960 Hz
        // the samples step through 400 evenly spaced phases every 400 samples, so the largest one
        // lies very close to the true crest.
        for (size_t n = 36000; n < 48000; ++n)
            peak = std::max (peak, std::abs (signal.left[n]));
        EXPECT_NEAR (20.0 * std::log10 (peak / a), c.expectedGainDb, 0.05);

        // At 0 dB a peaking section's numerator equals its denominator, so it passes the signal
        // unchanged. Both bands are at 0 in these cases.
        if (c.expectedGainDb == 0.0)
            for (const auto& band : engine.floatPeaking)
                for (const auto& section : band)
                {
                    EXPECT_EQ (section.b0, 1.0);
                    EXPECT_EQ (section.b1, section.a1);
                    EXPECT_EQ (section.b2, section.a2);
                }
    }
}

TEST (NubrelEngine, PeakingRedesignRunsEverySixteenSamplesAcrossBlocks)
{
    NubrelEngine engine;
    makeTransparent (engine);
    engine.floatRangeDb = {-9.0, 6.0};
    engine.floatThresholdDb = {-40.0, -40.0};
    engine.attackMs = 20.0; // a slow rise, so the gain changes every sample
    engine.prepare (fs);

    auto signal = noise (400, 3, 0.8);
    BiquadSection previous = engine.floatPeaking[0][0];
    double gainAtRedesign = 0.0;
    int redesigns = 0;
    for (int n = 0; n < 400; ++n)
    {
        // One sample per call makes every sample a block boundary. A count that restarted with
        // each block would redesign on every call.
        signal.process (engine, n, 1);
        const double gain = engine.floatGainDb[0].load();
        const bool changed = !sameCoefficients (engine.floatPeaking[0][0], previous);
        if (n % 16 == 0)
        {
            // A redesign shows only if the gain has moved since the last one; an equal gain gives
            // equal coefficients. The first sample must differ from what stood there after
            // prepare.
            EXPECT_EQ (changed, n == 0 || gain != gainAtRedesign) << "sample " << n;
            redesigns += changed ? 1 : 0;
            gainAtRedesign = gain;
        }
        else
        {
            EXPECT_FALSE (changed) << "sample " << n;
        }
        // The second index is the channel: both channels must be filtered with the same
        // coefficients.
        EXPECT_TRUE (sameCoefficients (engine.floatPeaking[0][0], engine.floatPeaking[0][1]));
        previous = engine.floatPeaking[0][0];
    }
    // 400 samples allow 25 redesigns. Without this check a gain that never moved would pass the
    // loop.
    EXPECT_GT (redesigns, 10);

    // prepare restarts the rhythm: the next first sample redesigns.
    signal.process (engine, 0, 5);
    // 400 is a multiple of 16, so the five samples just processed leave the count at 5. Without a
    // restart the next sample would not redesign.
    previous = engine.floatPeaking[1][0];
    engine.prepare (fs);
    signal.process (engine, 5, 1);
    EXPECT_FALSE (sameCoefficients (engine.floatPeaking[1][0], previous));
}

TEST (NubrelEngine, OneBlockEqualsSplitBlocksAndPrepareReproducesTheFirstOutput)
{
    auto configure = [] (NubrelEngine& engine)
    {
        engine.crossoverHz = {120.0, 700.0, 5000.0};
        engine.thresholdDb = {-30.0, -24.0, -28.0, -26.0};
        engine.ratio = {4.0, 2.0, 6.0, 3.0};
        engine.makeupDb = {1.0, -2.0, 0.5, 3.0};
        engine.attackMs = 2.0;
        engine.releaseMs = 60.0;
        engine.floatThresholdDb = {-40.0, -45.0};
        engine.floatRangeDb = {-9.0, 5.0};
        engine.mix = 0.7;
        engine.outputDb = -1.5;
        engine.prepare (fs);
    };

    const auto input = noise (6000, 21);

    NubrelEngine whole;
    configure (whole);
    auto one = input;
    one.process (whole, 0, 6000);

    NubrelEngine split;
    configure (split);
    auto pieces = input;
    // Sizes below, at and just above the 16-sample redesign interval, so block edges fall at
    // shifting places within it.
    const int sizes[]{1, 7, 16, 17, 100, 511, 3};
    // The start advances by the size just used before the index moves on. Nine rounds of 655
    // samples reach 5895; the last piece is cut from 100 to 64 to end at 6000.
    for (int start = 0, i = 0; start < 6000; start += sizes[i], i = (i + 1) % 7)
        pieces.process (split, start, std::min (sizes[i], 6000 - start));

    // No tolerance: any state tied to block edges would show as a differing bit.
    EXPECT_EQ (one.left, pieces.left);
    EXPECT_EQ (one.right, pieces.right);
    EXPECT_EQ (whole.floatGainDb[1].load(), split.floatGainDb[1].load());

    // The engine still holds the end of the first run; prepare must clear filters, envelopes and
    // the redesign count for the output to repeat.
    whole.prepare (fs);
    auto again = input;
    again.process (whole, 0, 6000);
    EXPECT_EQ (again.left, one.left);
    EXPECT_EQ (again.right, one.right);
}

TEST (NubrelEngine, OneChannelCallUsesOnlyChannelZero)
{
    NubrelEngine mono, stereo;
    for (auto* engine : {&mono, &stereo})
    {
        engine->thresholdDb = {-30.0, -30.0, -30.0, -30.0};
        engine->floatThresholdDb = {-40.0, -40.0};
        engine->prepare (fs);
    }

    const auto input = noise (2048, 5);
    std::vector<double> monoSignal = input.left;
    // The array has a single pointer, so process must not look up a second channel.
    double* monoChannels[]{monoSignal.data()};
    mono.process (monoChannels, 1, 2048);

    Stereo twin (2048);
    twin.left = twin.right = input.left;
    twin.process (stereo, 0, 2048);

    // Equal channels must give the mono result, so the second one may not raise the detected
    // level, as a plain sum would.
    EXPECT_EQ (monoSignal, twin.left);
    // Shows that the filters ran on channel 0; otherwise the zeros on channel 1 would prove
    // nothing.
    EXPECT_NE (mono.crossovers.midSplit[0].lowPass1.z1, 0.0);
    EXPECT_EQ (mono.crossovers.midSplit[1].lowPass1.z1, 0.0);
    EXPECT_EQ (mono.crossovers.highSplit[1].highPass2.z2, 0.0);
    EXPECT_EQ (mono.crossovers.lowBranchAllPass[1].z1, 0.0);
    EXPECT_EQ (mono.floatPeaking[0][1].z1, 0.0);
    EXPECT_EQ (mono.floatDetectors[1][1].z1, 0.0);
}

TEST (NubrelEngine, MetersHoldTheLastBlockAndAnEmptyCallClearsThem)
{
    NubrelEngine engine;
    engine.thresholdDb = {-40.0, -40.0, -40.0, -40.0};
    engine.floatThresholdDb = {-50.0, -50.0};
    engine.prepare (fs);

    auto loud = noise (4800, 9, 0.9);
    loud.processInBlocks (engine, 480);
    for (double m : engine.bandReductionDb)
        EXPECT_GT (m, 1.0);
    // Far more than 12 dB over the threshold, so each band shows its whole default range, as a
    // magnitude.
    EXPECT_NEAR (engine.floatActivityDb[0], 6.0, 1e-9);
    EXPECT_NEAR (engine.floatActivityDb[1], 6.0, 1e-9);

    // Silence after the loud part: the envelopes release, so the block's
    // largest reduction falls below what the loud blocks showed.
    const double loudReduction = engine.bandReductionDb[0];
    Stereo quiet (4800);
    quiet.processInBlocks (engine, 480);
    EXPECT_LT (engine.bandReductionDb[0], loudReduction);

    // With no samples the channel pointer may be null, yet the meters must still be reset.
    engine.process (nullptr, 2, 0);
    for (double m : engine.bandReductionDb)
        EXPECT_EQ (m, 0.0);
    for (double m : engine.floatActivityDb)
        EXPECT_EQ (m, 0.0);
}

TEST (NubrelEngine, SilenceIsMeasuredAtTheMinus240DecibelFloor)
{
    // A silent envelope reads as -240 dBFS, so thresholds under the floor
    // still act on it: over = -240 - threshold.
    struct Case
    {
        double thresholdDb, kneeDb, expectedReductionDb, floatThresholdDb, expectedFloatDb;
    };
    // The default ratio 3 applies. Threshold -250 puts silence 10 dB over, inside the 24 dB knee:
    // (2/3) * 22^2 / 48 = 6.72 dB. Float threshold -246 puts it 6 dB over, half of the 12 dB span,
    // hence -3.
    const Case cases[]{
        {-300.0, 6.0, (2.0 / 3.0) * 60.0, -300.0, -6.0},
        {-250.0, 24.0, (2.0 / 3.0) * 22.0 * 22.0 / 48.0, -246.0, -3.0},
        {-200.0, 6.0, 0.0, -200.0, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.thresholdDb);
        NubrelEngine engine;
        engine.thresholdDb = {c.thresholdDb, c.thresholdDb, c.thresholdDb, c.thresholdDb};
        engine.kneeDb = c.kneeDb;
        engine.floatThresholdDb = {c.floatThresholdDb, c.floatThresholdDb};
        engine.floatRangeDb = {-6.0, -6.0};
        engine.prepare (fs);

        Stereo silence (64);
        silence.process (engine, 0, 64);

        for (double m : engine.bandReductionDb)
            EXPECT_NEAR (m, c.expectedReductionDb, 1e-9);
        EXPECT_NEAR (engine.floatGainDb[0].load(), c.expectedFloatDb, 1e-9);
        EXPECT_NEAR (engine.floatActivityDb[1], -c.expectedFloatDb, 1e-9);
        // The gains act on silence too, but must not turn it into anything other than exact zeros.
        for (double x : silence.left)
            EXPECT_EQ (x, 0.0);
    }
}

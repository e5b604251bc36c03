/*
 * Checks the noise suppressor from the inside, by reading and setting the state of a Hobrin
 * object. A frame turns the input rings into a smoothed power S, compares S with the noise print
 * to get a raw gain per bin, and smooths these gains over frequency and time. Some tests stream
 * noise through processBlock and compare levels, with the output delayed by one frame. Others set
 * the print and power by hand and run a single frame, so the result can be worked out on paper. In
 * both, preparing comes first, since it sizes the arrays for the sample rate.
 */
#include "Hobrin.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

using namespace orvane;
using orvane::test::setParam;

namespace
{
constexpr int block = 512;

// prepareToPlay does not store the rate in JUCE's base class, so it is set first, as a host
// wrapper does. Code that asks getSampleRate() would otherwise see an old value.
void prepareAsHost (OrvaneProcessor& p, double rate)
{
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

// gain is the standard deviation and so the RMS level. Different seeds give unrelated noise, and
// the same seed repeats the signal exactly.
juce::AudioBuffer<double> noise (int numSamples, double gain, unsigned seed = 7)
{
    juce::AudioBuffer<double> audio (2, numSamples);
    std::mt19937 rng (seed);
    std::normal_distribution<double> dist (0.0, 1.0);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, gain * dist (rng));

    return audio;
}

void run (Hobrin& h, juce::AudioBuffer<double>& audio)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const auto len = std::min (block, audio.getNumSamples() - start);
        // The view points into the caller's buffer, so the audio is processed in place, and tests
        // that need the input copy it beforehand. The last block may be shorter: 6444 samples end
        // with one of 300.
        juce::AudioBuffer<double> view (audio.getArrayOfWritePointers(), 2, start, len);
        h.processBlock (view, midi);
    }
}

double rmsOf (const juce::AudioBuffer<double>& a, int start, int len)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < start + len; ++i)
            sum += a.getSample (ch, i) * a.getSample (ch, i);
    // One level for both channels together, hence 2 * len. len must be above zero.
    return std::sqrt (sum / (2.0 * len));
}

double sumOf (const std::vector<double>& v) { return std::accumulate (v.begin(), v.end(), 0.0); }

/** A prepared suppressor whose next frame sees silent rings, a print of 1
    in every bin and a smoothed power that makes S = ratio * print.
*/
struct FrameFixture
{
    explicit FrameFixture (int mode)
    {
        prepareAsHost (h, 48000.0);
        setParam (h, "mode", (float) mode);
        // A first frame would take the print from the input and overwrite the ones filled in
        // below, so the frame to come is marked as a later one.
        h.firstFrame = false;
        std::fill (h.noisePrint.begin(), h.noisePrint.end(), 1.0);
    }

    void frameAtRatio (double ratio)
    {
        // The rings are silent, so the new frame adds no power and S is 0.7 times the old value.
        // For a ratio of 100 the fill is 142.86, which decays to 100.
        std::fill (h.smoothedPower.begin(), h.smoothedPower.end(), ratio / 0.7);
        h.processSpectralFrame (2);
    }

    Hobrin h;
};
} // namespace

TEST (HobrinSuppressor, FrameSizeAndLatencyFollowTheSampleRate)
{
    // 50000 and 100000 are the last rates of their frame size, and one hertz above 50000 doubles
    // it. The return to 48000 at the end checks that the arrays shrink again.
    const struct
    {
        double rate;
        int size;
    } cases[] = {{44100, 2048}, {48000, 2048}, {50000, 2048}, {50001, 4096}, {88200, 4096}, {96000, 4096}, {100000, 4096}, {176400, 8192}, {192000, 8192}, {48000, 2048}};

    Hobrin h;
    // The latency is already right for common rates before anything has been prepared.
    EXPECT_EQ (h.getLatencySamples(), 2048);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        prepareAsHost (h, c.rate);
        EXPECT_EQ (h.fftSize, c.size);
        EXPECT_EQ (h.hop, c.size / 4);
        EXPECT_EQ (h.getLatencySamples(), c.size);
        EXPECT_EQ (h.noisePrint.size(), (size_t) c.size / 2 + 1);
    }
}

TEST (HobrinSuppressor, NoReductionIsTheInputDelayedByTheFrameSizeTimesTheOutputGain)
{
    for (const double rate : {48000.0, 96000.0})
    {
        SCOPED_TRACE (rate);
        Hobrin h;
        prepareAsHost (h, rate);
        setParam (h, "amount", 0.0f);
        setParam (h, "out", 6.0f);
        const auto n = h.fftSize;
        // The 300 extra samples make the length a multiple of neither the block nor the hop, so a
        // short last block is covered too.
        const auto input = noise (3 * n + 300, 0.3);
        auto audio = input;
        run (h, audio);

        // 6 dB as an amplitude factor: 10^(6/20), about 1.995.
        const auto g = std::pow (10.0, 0.3);
        double worst = 0.0;

        for (int ch = 0; ch < 2; ++ch)
        {
            // Nothing may come out before a full frame has passed. The bound allows for rounding
            // in the transforms.
            for (int i = 0; i < n; ++i)
                ASSERT_LT (std::abs (audio.getSample (ch, i)), 1.0e-15) << i;

            for (int i = 0; i + n < audio.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (audio.getSample (ch, i + n) - g * input.getSample (ch, i)));
        }

        EXPECT_LT (worst, 1.0e-9);
    }
}

TEST (HobrinSuppressor, GainLawWorkedNumbers)
{
    // With h = 10^(sens/10) and e = S / (h x print) - 1, the raw gain is e / (1 + e), but not
    // below the floor of 10^(-amount/20). For 3 dB over a ratio of 10^0.4, e is 0.259 and the gain
    // 0.206. A reduction of 40 dB lets that through, while one of 12 dB lifts it to 0.251.
    const struct
    {
        float sensDb, amountDb;
        double ratio, rawGain;
    } cases[] = {
        {0.0f, 40.0f, 100.0, 0.99},                // 20 dB above the print: e = 99
        {-6.0f, 40.0f, 1.0, 0.7488},               // at the print, e = 2.98: -2.5 dB
        {3.0f, 12.0f, 1.0, std::pow (10.0, -0.6)}, // below h x print: the floor
        {3.0f, 12.0f, 0.0, std::pow (10.0, -0.6)}, // silence: the floor
        {0.0f, 0.0f, 0.0, 1.0},                    // no reduction: the floor is 1
        // 1 dB over h x print: e = 10^0.1 - 1; 0.5 dB under it: the floor.
        {3.0f, 40.0f, std::pow (10.0, 0.4), 1.0 - std::pow (10.0, -0.1)},
        {3.0f, 40.0f, std::pow (10.0, 0.25), 0.01},
        {3.0f, 12.0f, std::pow (10.0, 0.4), std::pow (10.0, -0.6)}, // above h x print, still under the floor
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sensDb << " dB sens, ratio " << c.ratio);
        // Mode 2 holds the print at 1, so the ratio given to frameAtRatio is the one the gain law
        // sees.
        FrameFixture f (2);
        setParam (f.h, "sens", c.sensDb);
        setParam (f.h, "amount", c.amountDb);
        f.frameAtRatio (c.ratio);

        for (const auto gain : f.h.rawGain)
            ASSERT_NEAR (gain, c.rawGain, 1.0e-4);
    }
}

TEST (HobrinSuppressor, GainsFallAsSmoothingAllowsAndRiseHalfwayPerFrame)
{
    // Gains start at 1. A fall keeps the share 0.9 x smooth / 100 of the old gain: at 50 % that is
    // 0.45 x 1 + 0.55 x 0.1 = 0.505. A rise takes the mean of old and new whatever the smoothing,
    // here (0.505 + 0.99) / 2 = 0.7475.
    const struct
    {
        float smooth;
        double afterFall, afterRise;
    } cases[] = {
        {100.0f, 0.9 + 0.1 * 0.1, 0.5 * 0.91 + 0.5 * 0.99},
        {0.0f, 0.1, 0.5 * 0.1 + 0.5 * 0.99},
        {50.0f, 0.45 + 0.55 * 0.1, 0.5 * 0.505 + 0.5 * 0.99},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.smooth);
        FrameFixture f (2);
        setParam (f.h, "amount", 20.0f);
        setParam (f.h, "smooth", c.smooth);

        // The sensitivity is still at its default of 3 dB, so a ratio of 1 lies below h x print.
        f.frameAtRatio (1.0); // every raw gain at the floor of 0.1
        EXPECT_NEAR (f.h.smoothedGain.front(), c.afterFall, 1.0e-9);
        EXPECT_NEAR (f.h.smoothedGain.back(), c.afterFall, 1.0e-9);
        // The meter shows the reduction as positive decibels: a gain of 0.505 reads about 5.9.
        EXPECT_NEAR (f.h.moduleMeters[0].load(), -20.0 * std::log10 (c.afterFall), 1.0e-4);

        // At 3 dB the raw gain for a ratio of 100 would be about 0.98. Setting 0 dB makes it
        // exactly 0.99.
        setParam (f.h, "sens", 0.0f);
        f.frameAtRatio (100.0); // every raw gain at 0.99
        EXPECT_NEAR (f.h.smoothedGain[100], c.afterRise, 1.0e-9);
    }
}

TEST (HobrinSuppressor, SmoothingAcrossFrequencySpreadsAOneBinDip)
{
    FrameFixture f (2);
    setParam (f.h, "amount", 20.0f);
    // With no smoothing over time a fall is complete within one frame, so what remains is the
    // spread across bins alone.
    setParam (f.h, "smooth", 0.0f);
    setParam (f.h, "sens", 0.0f);
    std::fill (f.h.smoothedPower.begin(), f.h.smoothedPower.end(), 100.0 / 0.7);
    f.h.smoothedPower[10] = 0.0; // this bin alone gets the floor
    f.h.smoothedPower[0] = 0.0;  // bin 0 is its own lower neighbour
    f.h.processSpectralFrame (2);

    // Neighbours weigh 1, 2, 1: the dip itself rises from 0.1 to 0.545 and bin 9 drops from 0.99
    // to 0.7675. Bin 12 is two away from the dip and keeps its value.
    EXPECT_NEAR (f.h.smoothedGain[10], (2 * 0.1 + 0.99 + 0.99) / 4, 1.0e-6);
    EXPECT_NEAR (f.h.smoothedGain[9], (2 * 0.99 + 0.99 + 0.1) / 4, 1.0e-6);
    EXPECT_NEAR (f.h.smoothedGain[12], 0.99, 1.0e-6);
    // Bin 0 counts itself a third time in place of the missing lower neighbour, which gives
    // 0.3225.
    EXPECT_NEAR (f.h.smoothedGain[0], (3 * 0.1 + 0.99) / 4, 1.0e-6);
}

TEST (HobrinSuppressor, EachModeUpdatesThePrintByItsRule)
{
    // The factor for one hop of 512 samples at 48 kHz, about 1.0074. The print is a power, so 3 dB
    // is 10^0.3.
    const auto rise = std::pow (10.0, 0.3 * 512.0 / 48000.0);
    // The print starts at 1. ADAPT moves to 1 + 0.4 x (0 - 1) = 0.6 when S is 0, but a jump to 7
    // is held to one hop's rise. LEARN gives 0.95 x 1 + 0.05 x 0, because it takes the power of
    // the silent rings and not the S of 7.
    const struct
    {
        int mode;
        double ratio, print;
    } cases[] = {
        {0, 0.0, 0.6},  // ADAPT falls 40 % of the way to a quieter S
        {0, 7.0, rise}, // ADAPT rises by 3 dB per second at most
        {1, 7.0, 0.95}, // LEARN averages the unsmoothed (silent) power
        {2, 7.0, 1.0},  // FREEZE holds
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", ratio " << c.ratio);
        FrameFixture f (c.mode);
        f.frameAtRatio (c.ratio);
        EXPECT_NEAR (f.h.noisePrint[300], c.print, 1.0e-12);
        // S itself comes out the same in all three modes: they differ only in what they do to the
        // print.
        EXPECT_NEAR (f.h.smoothedPower[300], c.ratio, 1.0e-12);
    }
}

TEST (HobrinSuppressor, FreezeStillTakesThePrintFromTheFirstFrame)
{
    Hobrin h;
    prepareAsHost (h, 48000.0);
    setParam (h, "mode", 2.0f);
    // One hop is just enough to trigger the first frame, which sees mostly silence and this noise
    // at its end.
    auto first = noise (h.hop, 0.05, 1);
    run (h, first);
    const auto learnt = h.noisePrint;
    EXPECT_GT (sumOf (learnt), 1.0e-6);

    auto louder = noise (48000, 0.5, 2);
    run (h, louder);
    // Compared exactly: a frozen print must not move by even a rounding error over a second of
    // much louder noise.
    EXPECT_EQ (h.noisePrint, learnt);
}

TEST (HobrinSuppressor, AdaptAbsorbsLouderNoiseSlowlyAndQuieterNoiseQuickly)
{
    Hobrin h;
    prepareAsHost (h, 48000.0);
    // Long enough for the print to climb from the mostly silent first frame.
    auto quiet = noise (48000 * 6, 0.01, 3);
    run (h, quiet);
    const auto before = h.noisePrint;

    // 94 hops of 512 are 48128 samples, just over a second, so the cap is a factor of about 2
    // while the noise power has grown by 100. The rise is therefore set by the cap and not by the
    // noise.
    auto loud = noise (512 * 94, 0.1, 4); // 20 dB louder, 94 frames
    run (h, loud);
    const auto cap = std::pow (10.0, 0.3 * 94.0 * 512.0 / 48000.0); // 3 dB over the second
    for (size_t j = 0; j < before.size(); ++j)
        ASSERT_LE (h.noisePrint[j], before[j] * cap * (1.0 + 1.0e-9)) << j;
    // The cap alone would also pass for a print that stands still, so the sum must reach at least
    // 80 % of it.
    EXPECT_GT (sumOf (h.noisePrint), 0.8 * cap * sumOf (before));

    // Back to the quiet noise: the print is down near its old level within
    // 0.4 s, although the smoothed power itself takes half of that to decay.
    const auto afterLoud = sumOf (h.noisePrint);
    auto quietAgain = noise (512 * 40, 0.01, 5);
    run (h, quietAgain);
    // Two bounds: close to the old level, and clearly below the loud one. As the loud second
    // roughly doubled the print, falling back takes most of that away.
    EXPECT_LT (sumOf (h.noisePrint), 1.4 * sumOf (before));
    EXPECT_LT (sumOf (h.noisePrint), 0.7 * afterLoud);
}

TEST (HobrinSuppressor, LearntSteadyNoiseIsLoweredByTheReductionAmount)
{
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE (mode);
        Hobrin h;
        prepareAsHost (h, 48000.0);
        setParam (h, "mode", (float) mode);
        auto audio = noise (48000 * 4, 0.1, 11);
        const auto input = audio;
        run (h, audio);

        const auto start = 48000 * 3;
        // The output lags by one frame, so the input is read fftSize samples earlier to compare
        // the same stretch of noise. Both spans are shortened by a frame to equal length.
        const auto drop = 20.0 * std::log10 (rmsOf (input, start - h.fftSize, 48000 - h.fftSize) / rmsOf (audio, start, 48000 - h.fftSize));
        // The default amount is 12 dB. Random peaks above the print keep some bins off the floor,
        // so the drop may be smaller, while the meter cannot pass the amount.
        EXPECT_GT (drop, 9.0);
        EXPECT_LT (drop, 12.5);
        EXPECT_GT (h.moduleMeters[0].load(), 10.0f);
        EXPECT_LE (h.moduleMeters[0].load(), 12.0f + 1.0e-4f);
    }
}

TEST (HobrinSuppressor, NoiseCurveReadsThePrintAtLogSpacedBins)
{
    // The bin is frequency x 2048 / rate, cut to a whole number. 20 Hz gives 0.85 at 48 kHz and
    // 1.28 at 32 kHz, so bins 0 and 1. 20 kHz gives 853.3 at 48 kHz, but 1280 at 32 kHz, which is
    // held to the last bin, 1024.
    const struct
    {
        double rate;
        size_t firstBin, lastBin; // 20 Hz and 20 kHz
    } cases[] = {{48000.0, 0, 853}, {32000.0, 1, 1024}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Hobrin h;
        prepareAsHost (h, c.rate);
        setParam (h, "mode", 2.0f);
        h.firstFrame = false;
        // Squares make the amplitude of bin j equal to j + 1, so a point that reads the wrong bin
        // gives a different level.
        for (size_t j = 0; j < h.noisePrint.size(); ++j)
            h.noisePrint[j] = (double) ((j + 1) * (j + 1));

        // The flag stays down until a frame has filled the curve, so a reader can tell the initial
        // values from real ones.
        EXPECT_FALSE (h.noiseCurveReady.load());
        h.processSpectralFrame (2);
        EXPECT_TRUE (h.noiseCurveReady.load());

        // Scales a bin's amplitude to the level shown: an amplitude of 1 comes out at about -56.3
        // dB.
        const auto s = 2.0 / (2048.0 * 0.6366);
        EXPECT_NEAR (h.noiseCurve[0].load(), 20.0 * std::log10 ((double) (c.firstBin + 1) * s), 1.0e-4);
        EXPECT_NEAR (h.noiseCurve[127].load(), 20.0 * std::log10 ((double) (c.lastBin + 1) * s), 1.0e-4);

        // Every point reads the bin its frequency falls in (truncated, never rounded up).
        for (int j = 0; j < 128; ++j)
        {
            // The 128 points run from 20 Hz at j = 0 to 20 kHz at j = 127 in equal ratios.
            const double bin = std::min (1024.0, std::floor (20.0 * std::pow (1000.0, j / 127.0) / c.rate * 2048.0));
            ASSERT_NEAR (h.noiseCurve[(size_t) j].load(), 20.0 * std::log10 ((bin + 1.0) * s), 1.0e-4) << j;
        }
    }
}

TEST (HobrinSprinkle, AmountAndSensitivityFollowTheDistanceAboveTheNoiseFloor)
{
    // The amount is 42 - 0.7 d, held between 4 and 30: d = 20 gives 28, d = 0 would give 42 and d
    // = 60 would give 0. The sensitivity is 6 dB below a distance of 20 and 3 dB from there on,
    // which the cases 19 and 20 pin down.
    const struct
    {
        double d;
        float amount, sens;
    } cases[] = {{20.0, 28.0f, 3.0f}, {19.0, 28.7f, 6.0f}, {0.0, 30.0f, 6.0f}, {50.0, 7.0f, 3.0f}, {60.0, 4.0f, 3.0f}};

    Hobrin h;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.d);
        SprinkleReport r;
        r.heard = true;
        r.noiseDb = -70.0;
        // Only the distance between median and noise level varies here; the noise level stays at
        // -70.
        r.medianDb = -70.0 + c.d;
        const auto list = h.suggestFromSprinkle (r);
        ASSERT_EQ (list.size(), 4u);
        EXPECT_EQ (list[0].id, "amount");
        EXPECT_NEAR (list[0].value, c.amount, 1.0e-4f);
        EXPECT_EQ (list[1].id, "sens");
        EXPECT_EQ (list[1].value, c.sens);
        EXPECT_EQ (list[2].id, "smooth");
        EXPECT_EQ (list[2].value, 60.0f);
        EXPECT_EQ (list[3].id, "mode");
        EXPECT_EQ (list[3].value, 0.0f);
    }
}

TEST (HobrinSuppressor, AnOverflowingBurstDoesNotLeaveThePrintStuck)
{
    // A 64-bit host may pass finite samples whose power overflows a double.
    Hobrin h;
    prepareAsHost (h, 48000.0);
    // Squaring 1e200 gives 1e400, beyond the largest double of about 1.8e308, so the first frame's
    // power becomes infinite.
    auto burst = noise (h.hop, 1.0e200, 8);
    run (h, burst);

    auto audio = noise (48000 * 4, 0.1, 9);
    const auto input = audio;
    run (h, audio);

    for (size_t j = 0; j < h.noisePrint.size(); ++j)
    {
        // Infinity would never decay by itself, as 0.7 times infinity is still infinite, and every
        // later frame would inherit it through the smoothing.
        ASSERT_TRUE (std::isfinite (h.noisePrint[j])) << j;
        ASSERT_TRUE (std::isfinite (h.smoothedPower[j])) << j;
    }

    // The steady noise is learnt again and lowered by the default 12 dB, not held at the floor forever.
    const auto start = 48000 * 3;
    // Measured in the fourth second after the burst, with the input read one frame earlier to make
    // up for the delay.
    const auto drop = 20.0 * std::log10 (rmsOf (input, start - h.fftSize, 48000 - h.fftSize) / rmsOf (audio, start, 48000 - h.fftSize));
    EXPECT_GT (drop, 9.0);
    EXPECT_LT (drop, 12.5);
}

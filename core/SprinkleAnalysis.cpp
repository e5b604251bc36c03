/*
 * Measures a stereo capture and condenses it into one SprinkleReport of levels, band energies,
 * stereo width and sibilance. The mono mix is first band-passed into block energies, then read in
 * half-overlapping frames; frames above a level floor feed the running sums and level lists, which
 * are averaged or ranked at the end. The band helpers work on the resulting energies, and
 * findResonance() is also used here to locate the sibilance peak.
 */
#include "SprinkleAnalysis.h"

#include "Fft.h"
#include "dsp/BiquadSection.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
constexpr int frameSize = 4096;
constexpr int hopSize = 2048;
constexpr double twoPi = 6.283185307179586;
constexpr double activeFloorDb = -70.0;

// Lower edge of band i on a logarithmic axis: i = 0 gives 20 Hz and i = numBands gives 20 kHz, the
// upper edge of the last band.
double bandEdgeHz (int i)
{
    return 20.0 * std::pow (1000.0, (double) i / (double) SprinkleReport::numBands);
}

// Turns an energy (mean square) into dB; the small offset makes zero energy read -240 dB instead
// of minus infinity.
double energyDb (double e)
{
    return 20.0 * std::log10 (std::max (1e-12, std::sqrt (e + 1e-24)));
}

} // namespace

// Sorts its own copy, so the caller's order survives. The rank is rounded down without
// interpolation: ten values at q = 0.95 give 9 * 0.95 = 8.55, hence index 8. An empty list gives
// 0.
double percentile (std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const int last = (int) values.size() - 1;
    const int index = std::clamp ((int) ((double) last * q), 0, last);
    return values[(size_t) index];
}

// Sums the energy between lo and hi. A band that is only partly covered contributes by its covered
// share on the log axis, so half its log width adds half its energy; anything outside the bands
// adds nothing.
double bandLevelBetween (const BandEnergies& e, double lo, double hi)
{
    double sum = 0.0;
    for (int i = 0; i < SprinkleReport::numBands; ++i)
    {
        const double a = bandEdgeHz (i), b = bandEdgeHz (i + 1);
        const double x = std::max (lo, a), y = std::min (hi, b);
        if (x < y)
            sum += e[(size_t) i] * std::log (y / x) / std::log (b / a);
    }
    return 20.0 * std::log10 (std::max (1e-12, std::sqrt (std::max (1e-24, sum))));
}

// Level of the octave centred on hz: 1000 Hz covers about 707 to 1414 Hz.
double bandLevelDb (const BandEnergies& e, double hz)
{
    constexpr double sqrt2 = 1.4142135623730951;
    return bandLevelBetween (e, hz / sqrt2, hz * sqrt2);
}

double bandExcessDb (const BandEnergies& e, double hz)
{
    double ref = 0.0;
    for (double r : {125.0, 250.0, 500.0, 1000.0, 2000.0})
        ref += bandLevelDb (e, r);
    ref /= 5.0;
    // Adds 3 dB per octave above 2 kHz, so 8 kHz gets 6 dB; a spectrum falling at that rate reads
    // as level.
    const double tilt = hz > 2000.0 ? 3.0 * std::log2 (hz / 2000.0) : 0.0;
    return bandLevelDb (e, hz) - ref + tilt;
}

// Finds the band that stands out most from the mean dB of its three neighbours on either side, and
// returns its geometric centre. When no band centre lies within lo..hi, the result is the
// geometric mean of the two and the prominence stays at -1e9.
double findResonance (const BandEnergies& e, double lo, double hi, double* prominence)
{
    double best = -1e9;
    double result = std::sqrt (lo * hi);
    // Leaves room for three neighbours at both ends: the indices read run from 0 to 47.
    for (int i = 3; i <= 44; ++i)
    {
        const double g = std::sqrt (bandEdgeHz (i) * bandEdgeHz (i + 1));
        if (!(lo <= g && g <= hi))
            continue;
        double mean = 0.0;
        for (int j : {i - 3, i - 2, i - 1, i + 1, i + 2, i + 3})
            mean += energyDb (e[(size_t) j]);
        mean /= 6.0;
        const double m = energyDb (e[(size_t) i]) - mean;
        if (m > best)
        {
            best = m;
            result = g;
        }
    }
    if (prominence != nullptr)
        *prominence = best;
    return result;
}

SprinkleReport analyseCapture (const std::vector<float>& left,
                               const std::vector<float>& right,
                               int n,
                               double rate)
{
    // Limiting n to the shorter vector keeps the pointer overload from reading past either
    // channel.
    return analyseCapture (left.data(), right.data(), std::min ({n, (int) left.size(), (int) right.size()}), rate);
}

SprinkleReport analyseCapture (const float* left, const float* right, int n, double rate)
{
    SprinkleReport report;
    // Less than one full frame cannot be analysed; the negated comparison also rejects a NaN rate.
    if (n < frameSize || !(rate > 0.0) || left == nullptr || right == nullptr)
        return report;

    std::vector<double> mono ((size_t) n);
    for (int i = 0; i < n; ++i)
        mono[(size_t) i] = ((double) left[i] + (double) right[i]) / 2.0;

    std::vector<double> window ((size_t) frameSize);
    double windowPower = 0.0;
    for (int i = 0; i < frameSize; ++i)
    {
        window[(size_t) i] = 0.5 - 0.5 * std::cos (twoPi * i / frameSize);
        windowPower += window[(size_t) i] * window[(size_t) i];
    }

    // Mean square of the band-passed mono signal per hop-sized block.
    std::vector<double> sibilanceBlocks ((size_t) (n / hopSize + 1), 0.0);
    {
        BiquadSection bandPass;
        designBandPass (bandPass, 6000.0, 0.9, rate);
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double y = bandPass.process (mono[(size_t) i]);
            sum += y * y;
            // Only full blocks are stored; a trailing partial one stays at zero and is not read
            // below.
            if ((i + 1) % hopSize == 0)
            {
                sibilanceBlocks[(size_t) (i / hopSize)] = sum / hopSize;
                sum = 0.0;
            }
        }
    }

    Fft fft;
    // 2 to the power of 12 is 4096, so this must change together with frameSize.
    fft.prepare (12);
    std::vector<double> spectrum (2 * (size_t) frameSize);
    std::array<double, SprinkleReport::numBands> bandSums{};
    std::vector<double> allLevels, activeLevels, sibilanceLevels;
    double crestSum = 0.0, sumLL = 0.0, sumRR = 0.0, sumLR = 0.0, sumMid = 0.0, sumSide = 0.0;
    // Undoes the transform length and the window's power, and doubles each bin for its mirrored
    // negative frequency, so that the bins add up to a mean square.
    const double binScale = 2.0 / (frameSize * windowPower);
    const double logRange = std::log (1000.0);
    int active = 0;

    // Samples after the last full frame are left out: n = 10000 gives frames at 0, 2048 and 4096.
    for (int s = 0; s + frameSize <= n; s += hopSize)
    {
        const double* m = mono.data() + s;
        double meanSquare = 0.0, peak = 0.0;
        for (int i = 0; i < frameSize; ++i)
        {
            meanSquare += m[i] * m[i];
            peak = std::max (peak, std::abs (m[i]));
        }
        const double level = 10.0 * std::log10 (meanSquare / frameSize + 1e-24);
        // Stored before the floor test, so the noise estimate also sees the pauses.
        allLevels.push_back (level);
        if (level < activeFloorDb)
            continue;

        activeLevels.push_back (level);
        // Peak over mean level within this frame: a full-scale sine gives about 3 dB.
        crestSum += 20.0 * std::log10 (std::max (1e-12, peak)) - level;

        for (int i = 0; i < frameSize; ++i)
        {
            const double l = left[s + i], r = right[s + i];
            const double mid = (l + r) / 2.0, side = (l - r) / 2.0;
            sumLL += l * l;
            sumRR += r * r;
            sumLR += l * r;
            sumMid += mid * mid;
            sumSide += side * side;
        }

        // Takes the block under the frame's second half, which is complete because s + frameSize
        // <= n.
        sibilanceLevels.push_back (10.0 * std::log10 (sibilanceBlocks[(size_t) (s / hopSize + 1)] + 1e-24));

        for (int i = 0; i < frameSize; ++i)
        {
            spectrum[2 * (size_t) i] = m[i] * window[(size_t) i];
            spectrum[2 * (size_t) i + 1] = 0.0;
        }
        fft.perform (spectrum.data(), false);
        for (int k = 1; k < frameSize / 2; ++k)
        {
            const double f = k * rate / frameSize;
            if (!(f >= 20.0 && f < 20000.0))
                continue;
            // 1000 Hz gives 48 * 0.566 = 27.2, so band 27. The minimum guards against rounding up
            // to numBands just below 20 kHz.
            const int band = std::min (SprinkleReport::numBands - 1, (int) (48.0 * std::log (f / 20.0) / logRange));
            const double re = spectrum[2 * (size_t) k], im = spectrum[2 * (size_t) k + 1];
            bandSums[(size_t) band] += (re * re + im * im) * binScale;
        }
        ++active;
    }

    // When every frame fell below the floor, the default report goes back without heard being set
    // here.
    if (active == 0)
        return report;

    for (size_t b = 0; b < bandSums.size(); ++b)
        report.bandEnergy[b] = bandSums[b] / active;

    double powerSum = 0.0;
    for (double h : activeLevels)
        powerSum += std::pow (10.0, h / 10.0);
    // Averages power, not dB: frames at -10 and -20 dB give 0.055, or about -12.6 dB.
    report.levelDb = 10.0 * std::log10 (powerSum / active);
    report.quietDb = percentile (activeLevels, 0.10);
    report.medianDb = percentile (activeLevels, 0.50);
    report.loudDb = percentile (activeLevels, 0.95);
    // Keeps the noise at least 3 dB under the quiet level even when the capture has no pauses.
    report.noiseDb = std::min (report.quietDb - 3.0, percentile (allLevels, 0.05));
    report.crestDb = crestSum / active;
    const double root = std::sqrt (sumLL * sumRR);
    // A silent channel would divide by zero, so it counts as fully correlated.
    report.correlation = root > 1e-18 ? sumLR / root : 1.0;
    report.sideDb = 10.0 * std::log10 ((sumSide + 1e-24) / (sumMid + 1e-24));
    report.sibilanceDb = percentile (sibilanceLevels, 0.90);
    report.sibilanceHz = findResonance (report.bandEnergy, 4500.0, 8000.0);
    report.secondsHeard = n / rate;
    report.heard = true;
    return report;
}

} // namespace orvane

/*
 * Computes the response curve from live parameters and current gain readings, and turns an
 * analysis report into suggested settings. The curve adds a stepped band gain to the responses of
 * the two floating peaking filters. Both jobs read parameters by position, so they depend on the
 * order in which the specification lists them, while suggestions are returned by parameter id.
 */
#include "Nubrel.h"
#include "SprinkleAnalysis.h"
#include "dsp/BiquadSection.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
// Positions in the specification's parameter list.
constexpr int firstCrossover = 0;
// The twelve band parameters start at 3 as threshold, ratio, gain, so band index 2 has its gain at
// 5 + 3 * 2 = 11.
constexpr int firstBandGain = 5; // "g1"; "g2".."g4" follow every three
constexpr int floatAFreq = 15;
constexpr int floatBFreq = 19;
} // namespace

bool Nubrel::hasResponseCurve() { return true; }

double Nubrel::responseDbAt (double hz)
{
    // Falls back to 48 kHz while no sample rate is set, which keeps the filter design from
    // dividing by zero.
    const auto fs = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;

    const double splits[] = {(double) getParamValue (firstCrossover),
                             (double) getParamValue (firstCrossover + 1),
                             (double) getParamValue (firstCrossover + 2)};
    const auto band = steppedBandAt (hz, splits, 3);

    // Makeup minus the metered value: 2 dB of makeup and a meter at 5 give -3 dB.
    const float base = getParamValue (firstBandGain + 3 * band) - moduleMeters[(size_t) band].load();

    const auto floatingDb = [&] (int firstParam, int floatBand)
    {
        BiquadSection section;
        // At low sample rates the parameter can exceed half the rate; at 32 kHz this limits it to
        // 15680 Hz.
        const auto f = clampTo ((double) getParamValue (firstParam), 5.0, 0.49 * fs);
        designPeaking (section,
                       f,
                       (double) getParamValue (firstParam + 1),
                       engine.floatGainDb[floatBand].load (std::memory_order_relaxed),
                       fs);
        return biquadResponseDb (section, hz, fs);
    };

    return (double) base + floatingDb (floatAFreq, 0) + floatingDb (floatBFreq, 1);
}

std::vector<double> Nubrel::bandSplitFrequencies()
{
    return {(double) getParamValue (0), (double) getParamValue (1), (double) getParamValue (2)};
}

ParamValueList Nubrel::suggestFromSprinkle (const SprinkleReport& report)
{
    const auto& e = report.bandEnergy;
    const auto level = report.levelDb;
    const auto quiet = report.quietDb;
    const auto loud = report.loudDb;
    const auto crest = report.crestDb;
    const auto dynamics = loud - quiet;

    ParamValueList list;
    const auto add = [&list] (const juce::String& id, double value)
    { list.push_back ({id, (float) value}); };

    // Uses the live splits, and the list suggests no new ones, so the thresholds fit the bands as
    // currently set.
    const double edges[] = {20.0,
                            (double) getParamValue (0),
                            (double) getParamValue (1),
                            (double) getParamValue (2),
                            20000.0};
    const double baseRatio = dynamics > 18.0 ? 4.0 : dynamics > 10.0 ? 3.0
                                                                     : 2.0;

    for (int k = 1; k <= 4; ++k)
    {
        const auto lo = edges[k - 1], hi = edges[k];
        // The geometric mean is the middle of the band on a logarithmic scale: 20 to 396 Hz gives
        // about 89 Hz.
        const auto excess = bandExcessDb (e, std::sqrt (lo * hi));
        const auto bandLevel = bandLevelBetween (e, lo, hi);
        const auto n = juce::String (k);
        add ("t" + n, clampTo (bandLevel + (loud - level) + 0.25 * crest - 6.0, -60.0, 0.0));
        // Only a positive excess raises the ratio: base 3 and excess 4 give 3.6, while the gain
        // below becomes -1.6 dB.
        add ("r" + n, clampTo (baseRatio + 0.15 * std::max (excess, 0.0), 1.5, 8.0));
        add ("g" + n, clampTo (-0.4 * excess, -4.0, 4.0));
    }

    double prominenceA = 0.0, prominenceB = 0.0;
    const auto fA = findResonance (e, 1500.0, 5000.0, &prominenceA);
    const auto fB = findResonance (e, 4500.0, 10000.0, &prominenceB);

    add ("fa_f", fA);
    add ("fa_q", 3.0);
    add ("fa_t", clampTo (bandLevelBetween (e, fA / 1.3, fA * 1.3) + 2.0, -60.0, 0.0));
    // The clamp works on the positive amount and the minus makes it a cut: prominence 5 gives -6
    // dB, and prominence 0 still gives -2 dB.
    add ("fa_r", -clampTo (1.2 * prominenceA, 2.0, 9.0));
    add ("fb_f", fB);
    add ("fb_q", 2.5);
    add ("fb_t", clampTo (report.sibilanceDb - 3.0, -60.0, 0.0));
    add ("fb_r", -clampTo (1.2 * prominenceB, 2.0, 9.0));
    // A higher crest lengthens the attack: 8 gives 4 ms and 14 gives 16 ms.
    add ("att", clampTo (2.0 * (crest - 8.0) + 4.0, 3.0, 40.0));
    add ("rel", clampTo (8.0 * dynamics + 80.0, 60.0, 500.0));
    add ("knee", 6.0);
    add ("mix", 100.0);
    return list;
}

} // namespace orvane

/*
 * Derives a suggested value for each of the seven parameters from the analysis report alone,
 * without reading live settings.
 */
#include "Lunvik.h"
#include "SprinkleAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

ParamValueList Lunvik::suggestFromSprinkle (const SprinkleReport& report)
{
    const auto loud = report.loudDb;
    const auto crest = report.crestDb;
    const auto dynamics = loud - report.quietDb;

    ParamValueList list;
    const auto add = [&list] (const char* id, double value)
    { list.push_back ({id, (float) value}); };

    // The peak reduction at which the estimated peak (P95 + crest / 2) drives
    // the cell's input (detector gain 0.9 * 10^(pr * 0.45 / 20)) to 0.8.
    const double b = 0.8 / std::pow (10.0, (loud + 0.5 * crest) * 0.05) / 0.9;
    // Solves the detector gain for pr: a loud level of -12 dB with a crest of 12 dB puts the peak
    // at -6 dB, which needs about 5 dB of gain and so a pr near 11. The floor keeps the logarithm
    // finite.
    add ("pr", clampTo (20.0 * std::log10 (std::max (1.0e-12, b)) / 0.45, 0.0, 100.0));
    add ("gain", clampTo (3.0 + 0.15 * dynamics, 0.0, 12.0));
    add ("mode", 0.0);
    add ("emph", clampTo (50.0 + 8.0 * bandExcessDb (report.bandEnergy, 3000.0), 0.0, 100.0));
    add ("mem", clampTo (40.0 + 2.5 * dynamics, 30.0, 95.0));
    add ("drive", clampTo (20.0 - 4.0 * bandExcessDb (report.bandEnergy, 5000.0), 5.0, 50.0));
    add ("mix", crest > 16.0 ? 80.0 : 100.0);
    return list;
}

} // namespace orvane

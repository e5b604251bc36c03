#pragma once

#include <array>

namespace orvane
{

/** Result of a SPRINKLE analysis. A default-constructed report holds the
    values of a capture in which nothing was heard.
*/
struct SprinkleReport
{
    static constexpr int numBands = 48;

    /** Mean power of each 1/16-decade band from 20 Hz to 20 kHz. */
    std::array<double, numBands> bandEnergy{};
    double secondsHeard = 0.0;
    /** Energy mean of the active frame levels, dB FS. */
    double levelDb = -100.0;
    /** 10th, 50th and 95th percentiles of the active frame levels, dB. */
    double quietDb = -100.0;
    double medianDb = -100.0;
    double loudDb = -100.0;
    double noiseDb = -100.0;
    /** Mean over active frames of peak level minus mean-square level, dB. */
    double crestDb = 12.0;
    double correlation = 1.0;
    /** Side energy over mid energy, dB. */
    double sideDb = -60.0;
    double sibilanceDb = -100.0;
    double sibilanceHz = 6390.0;
    /** At least one frame was at or above -70 dB. */
    bool heard = false;
};

} // namespace orvane

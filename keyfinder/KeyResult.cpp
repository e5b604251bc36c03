/*
 * Gathers the detector's ranking, chroma and tuning into one value and converts its frame count to
 * seconds.
 */
#include "KeyResult.h"

#include "KeyDetector.h"

namespace orvane
{

void KeyResult::clear() noexcept
{
    ranking.clear();
    chroma.fill (0.0);
    tuningCents = 0.0;
    secondsAnalysed = 0.0;
}

KeyResult computeKeyResult (const KeyDetector& detector)
{
    KeyResult result;
    result.ranking = detector.rankKeys();
    result.chroma = detector.computeChroma();
    result.tuningCents = detector.estimateTuningCents();

    const double rate = detector.getAnalysisRate();
    // At 11025 Hz, 100 frames give 100 x 2048 / 11025 = 18.6 s; a zero rate gives 0.
    result.secondsAnalysed = rate > 0.0 ? (double) detector.frameCount.load() * (double) KeyDetector::hopSize / rate : 0.0;
    return result;
}

} // namespace orvane

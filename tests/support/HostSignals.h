#pragma once

// Test signals and read-outs for driving a loaded plug-in as a host would.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace orvane::test
{

/** The same sine on both channels of a stereo buffer. */
inline juce::AudioBuffer<float> stereoSine (double hz, int numSamples, float gain, double rate)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, gain * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return audio;
}

/** Left-channel RMS over the second half: the settled output. */
inline double tailRms (const juce::AudioBuffer<float>& a)
{
    const int half = a.getNumSamples() / 2;
    return a.getRMSLevel (0, half, a.getNumSamples() - half);
}

} // namespace orvane::test

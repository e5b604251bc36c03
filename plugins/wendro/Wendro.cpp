/*
 * Runs six processing layers in series on the same buffers, steered by eight macros, six switches
 * and an output gain. The macros are turned into module settings before the modules are prepared
 * and again at the start of each block, whichever layers are on. A layer that is off is skipped,
 * so the next one receives the signal unchanged. The output gain is applied at the end even with
 * all layers off, and then the readings are published.
 */
#include "Wendro.h"

#include <cmath>

namespace orvane
{

Wendro::Wendro()
    : OrvaneProcessor (wendro::getSpec())
{
    harmonics.init();
}

Wendro::~Wendro()
{
    width.release();
}

void Wendro::updateMacros() noexcept
{
    // Brings a macro from 0..100 to 0..1, so the factors below are the full travel of each
    // setting.
    const auto macro = [this] (int index)
    { return (double) getParamValue (index) / 100.0; };

    const auto w = macro (0), b = macro (1), c = macro (2), g = macro (3);
    const auto d = macro (4), f = macro (5), h = macro (6), e = macro (7);

    // Bands 3 and 4 stay at their flat construction values.
    eq.bandHz[0] = 120.0;
    eq.bandQ[0] = 0.7;
    // Warmth 0 gives a 1 dB cut and 100 a 5 dB boost; at the default of 30 the band sits at +0.8
    // dB.
    eq.bandGainDb[0] = 6.0 * w - 1.0;
    eq.bandHz[1] = 396.0;
    eq.bandQ[1] = 1.2;
    eq.bandGainDb[1] = -2.5 * b;
    eq.bandHz[4] = 3960.0;
    eq.bandQ[4] = 0.7;
    eq.bandGainDb[4] = 1.5 * e + 3.0 * b;
    eq.bandHz[5] = 9630.0;
    eq.bandQ[5] = 0.7;
    eq.bandGainDb[5] = 8.0 * b;
    eq.lowCutHz = 70.0;

    comp.gateDb = -70.0;
    comp.releaseMs = 140.0;
    comp.ceilingDb = -1.0;
    comp.amount = 100.0 * c;
    comp.energy = 60.0 * e;

    deEss.frequencyHz = 6390.0;
    deEss.rangeDb = 12.0;
    // More de-essing means a lower threshold: -12 dB at 0, -24 dB at 40 and -42 dB at 100.
    deEss.thresholdDb = -12.0 - 30.0 * d;

    const auto drive = 10.0 + 60.0 * f;
    // Warmth drives only the first entry harder. With glisk 25 and warmth 30 the drive is 25 and
    // the first entry 34; with both at 100 it reaches exactly 100.
    harmonics.driveAmount = {30.0 * w + drive, drive, drive, drive};
    harmonics.character = 50.0;

    opto.peakReduction = 75.0 * g;
    opto.gainDb = 6.0 * g;
    opto.drive = 15.0 + 25.0 * f;
    opto.memory = 70.0;

    width.widthPct = 100.0 + 90.0 * h;
    width.spread = 40.0 * h;
    width.monoHz = 150.0;
}

void Wendro::prepareDsp (double sampleRate, int)
{
    updateMacros();
    eq.prepare (sampleRate);
    comp.prepare (sampleRate);
    deEss.prepare (sampleRate);
    harmonics.reset (sampleRate);
    opto.prepare (sampleRate);
    width.prepare (sampleRate);
}

void Wendro::processDsp (double* const* channels, int numChannels, int numSamples)
{
    updateMacros();

    const auto isOn = [this] (int layer)
    { return getParamValue (firstSwitch + layer) > 0.5f; };

    if (isOn (0))
        eq.process (channels, numChannels, numSamples);
    if (isOn (1))
        comp.process (channels, numChannels, numSamples);
    if (isOn (2))
        deEss.process (channels, numChannels, numSamples);
    if (isOn (3))
        harmonics.process (channels, numChannels, numSamples);
    if (isOn (4))
        opto.process (channels, numChannels, numSamples);
    if (isOn (5))
        width.process (channels, numChannels, numSamples);

    // Decibels to a linear factor: 0 dB gives 1, and +6 dB about 1.995.
    const auto gain = std::pow (10.0, (double) getParamValue (outputIndex) * 0.05);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] *= gain;

    // Published whether or not a layer ran: a switched-off layer shows its last reading.
    double eqSum = 0.0;
    for (auto gainDb : eq.bandGainDb)
        eqSum += gainDb;

    moduleMeters[0].store ((float) eqSum);
    moduleMeters[1].store ((float) comp.compressionDb);
    moduleMeters[2].store ((float) deEss.reductionDb);
    moduleMeters[3].store ((float) harmonics.bandActivity[3]);
    moduleMeters[4].store ((float) opto.gainReductionDb);
    moduleMeters[5].store ((float) width.correlation);
}

} // namespace orvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new orvane::Wendro();
}

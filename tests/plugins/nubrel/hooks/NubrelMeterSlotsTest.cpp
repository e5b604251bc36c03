// Each floating band excited alone: its own meter slot shows its range, the
// other band's slot stays at 0.

#include "Nubrel.h"

#include "ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;
using orvane::test::setParam;

TEST (NubrelMeters, EachFloatingBandFeedsItsOwnSlot)
{
    // A at 1 kHz cutting 6 dB, B at 8 kHz cutting 9 dB, both q 4 from -30 dBFS:
    // a tone at -8 dBFS on a band's centre stays 12 dB over after the band
    // compressors and gets the whole range; three octaves away the other
    // band's detector hears it 30 dB down, under its threshold.
    struct Case
    {
        double hz;
        float slot4, slot5;
    };
    for (const auto& c : {Case{1000.0, 6.0f, 0.0f}, Case{8000.0, 0.0f, 9.0f}})
    {
        SCOPED_TRACE (c.hz);
        Nubrel nubrel;
        for (auto [id, value] : {std::pair{"fa_f", 1000.0f}, {"fa_q", 4.0f}, {"fa_t", -30.0f}, {"fa_r", -6.0f}, {"fb_f", 8000.0f}, {"fb_q", 4.0f}, {"fb_t", -30.0f}, {"fb_r", -9.0f}})
            setParam (nubrel, id, value);
        nubrel.setRateAndBufferSizeDetails (48000.0, 512);
        nubrel.prepareToPlay (48000.0, 512);

        const float amplitude = std::pow (10.0f, -8.0f / 20.0f);
        juce::AudioBuffer<float> audio (2, 48000);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, amplitude * (float) std::sin (2.0 * M_PI * c.hz * i / 48000.0));
        test::processInBlocks (nubrel, audio, 512);

        EXPECT_NEAR (nubrel.moduleMeters[4].load(), c.slot4, 0.05f);
        EXPECT_NEAR (nubrel.moduleMeters[5].load(), c.slot5, 0.05f);
    }
}

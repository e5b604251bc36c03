// A saved VST3 component state, trailer included, handed to a built bundle
// through JUCE's own VST3 hosting. ORVANE_FUZZ_BUNDLE names the bundle's
// class ("Nubrel" when unset). After each state the instance processes a
// block and saves its state again.
#include "TestHost.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
struct Session
{
    juce::ScopedJuceInitialiser_GUI juce;
    orvane::TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> audio{2, 64};
};

Session* session = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const auto* name = std::getenv ("ORVANE_FUZZ_BUNDLE");
    session = new Session();
    juce::String error;
    session->plugin = session->host.load (name != nullptr ? name : "Nubrel", 48000.0, 64, &error);

    if (session->plugin == nullptr)
    {
        std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
        std::abort();
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& plugin = *session->plugin;
    orvane::TestHost::setPluginState (plugin, juce::MemoryBlock (data, size));

    auto& audio = session->audio;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.25f * (float) std::sin (0.1 * i + ch));
    orvane::TestHost::processInBlocks (plugin, audio, audio.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite (audio.getSample (ch, i)))
                std::abort();

    if (orvane::TestHost::componentState (plugin).isEmpty())
        std::abort();

    return 0;
}

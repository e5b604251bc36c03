/*
 * Finds pictures in the embedded resource table by original file name and builds knob sets from
 * them. getKnobImage decodes a base and a face once per slug and size, then hands out the cached
 * set.
 */
#include "EmbeddedImages.h"

#include <EmbeddedResources.h>

#include <map>

namespace orvane
{
namespace
{
// Knob pairs by slug + "@" + size; std::map nodes never move, so handing out
// references is safe.
using KnobImageCache = std::map<juce::String, KnobImages>;
} // namespace

juce::Image getEmbeddedImage (const juce::String& fileName)
{
    for (int i = 0; i < EmbeddedResources::namedResourceListSize; ++i)
    {
        if (juce::String::fromUTF8 (EmbeddedResources::originalFilenames[i]) != fileName)
            continue;

        // Data is fetched by the resource's own identifier, at the same index as its file name.
        int size = 0;
        if (const auto* data = EmbeddedResources::getNamedResource (EmbeddedResources::namedResourceList[i], size))
            return juce::ImageCache::getFromMemory (data, size);
    }
    return {};
}

const KnobImages& getKnobImage (const juce::String& slug, int size)
{
    static KnobImageCache cache;

    const auto key = slug + "@" + juce::String (size);
    if (const auto found = cache.find (key); found != cache.end())
        return found->second;

    KnobImages entry;
    entry.base = getEmbeddedImage ("knob_base_" + juce::String (size) + ".png");
    entry.face = getEmbeddedImage ("knob_" + slug + "_" + juce::String (size) + ".png");
    // The strip is vertical with square frames, so 128 by 8192 pixels gives 64 frames.
    if (entry.base.isValid())
        entry.frameCount = juce::jmax (1, entry.base.getHeight() / juce::jmax (1, entry.base.getWidth()));

    return cache.emplace (key, std::move (entry)).first->second;
}

int knobFrameIndex (int frameCount, float proportion) noexcept
{
    // With 64 frames, 0.25 gives 15.75 and so frame 16; proportions outside 0..1 stop at an end
    // frame.
    return juce::jlimit (0, juce::jmax (0, frameCount - 1), juce::roundToInt ((float) (frameCount - 1) * proportion));
}
} // namespace orvane

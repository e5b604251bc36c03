/*
 * Finds an embedded image by a linear search over the original file names, then fetches it under
 * the resource name at the same index through JUCE's image cache.
 */
#include "InstallerImages.h"

#include <InstallerResources.h>

namespace orvane::installer
{
juce::Image getInstallerImage (const juce::String& fileName)
{
    for (int i = 0; i < InstallerResources::namedResourceListSize; ++i)
    {
        if (juce::String::fromUTF8 (InstallerResources::originalFilenames[i]) != fileName)
            continue;

        int size = 0;
        if (const auto* data = InstallerResources::getNamedResource (InstallerResources::namedResourceList[i], size))
            return juce::ImageCache::getFromMemory (data, size);
    }
    return {};
}
} // namespace orvane::installer

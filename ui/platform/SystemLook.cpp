/*
 * Chooses the title and label fonts for the platform and answers whether animation should be held
 * back. Outside Windows the faces come from embedded font data, loaded on first use and kept in
 * function statics. The motion answer is worked out afresh on each call, with the override checked
 * before the system.
 */
#include "SystemLook.h"

#include <atomic>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <EmbeddedFonts.h>
#endif

namespace orvane::platform
{
namespace
{
std::atomic<int> motionOverride{-1}; // -1 none, else 0 or 1

#if !JUCE_WINDOWS
juce::Typeface::Ptr embeddedTypeface (const char* resourceName)
{
    int size = 0;
    if (const auto* data = EmbeddedFonts::getNamedResource (resourceName, size))
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    return nullptr;
}

juce::Font fontFrom (const juce::Typeface::Ptr& typeface, float height, const juce::String& fallbackStyle)
{
    // Without the embedded face the text still gets the requested weight from the default
    // sans-serif font.
    if (typeface == nullptr)
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), fallbackStyle, height);
    return juce::Font (typeface).withHeight (height);
}
#endif
} // namespace

juce::Font titleFont (float height)
{
#if JUCE_WINDOWS
    return juce::Font ("Segoe UI Black", height, juce::Font::plain);
#else
    // A failed load is kept as well: the static stays null and later calls go straight to the
    // fallback.
    static const juce::Typeface::Ptr typeface = embeddedTypeface ("LatoBlack_ttf");
    return fontFrom (typeface, height, "Bold");
#endif
}

juce::Font uiFont (float height)
{
#if JUCE_WINDOWS
    return juce::Font ("Segoe UI", "Bold", height);
#else
    static const juce::Typeface::Ptr typeface = embeddedTypeface ("LatoBold_ttf");
    return fontFrom (typeface, height, "Bold");
#endif
}

bool reducedMotion()
{
    if (const auto forced = motionOverride.load(); forced >= 0)
        return forced == 1;

#if JUCE_WINDOWS
    BOOL animationsOn = TRUE;
    // A failed query counts as animations on, whatever animationsOn holds.
    const auto ok = SystemParametersInfoW (0x1042 /* SPI_GETCLIENTAREAANIMATION */, 0, &animationsOn, 0) != 0;
    return reducedMotionFromQuery (ok, animationsOn);
#else
    // No system-wide setting to ask here: the user sets ORVANE_REDUCED_MOTION=1.
    const auto env = juce::SystemStats::getEnvironmentVariable ("ORVANE_REDUCED_MOTION", {}).trim();
    // Case and surrounding blanks do not matter, so " TRUE " counts, while "yes" does not.
    return env == "1" || env.equalsIgnoreCase ("true");
#endif
}

void setReducedMotionOverride (std::optional<bool> value)
{
    motionOverride = value.has_value() ? (*value ? 1 : 0) : -1;
}
} // namespace orvane::platform

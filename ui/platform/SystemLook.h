#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace orvane::platform
{
/** The heavy title face at a height: "Segoe UI Black" on Windows, the
    embedded Lato Black elsewhere, so text measures the same on every machine. */
juce::Font titleFont (float height);

/** The bold label face at a height: "Segoe UI" Bold on Windows, the embedded
    Lato Bold elsewhere. */
juce::Font uiFont (float height);

/** Whether the user asked for less motion: on Windows, the system's
    client-area animation setting (SPI_GETCLIENTAREAANIMATION; a failing query
    means animations are on); elsewhere the environment variable
    ORVANE_REDUCED_MOTION ("1" or "true"), with animations on by default.
    A value forced with setReducedMotionOverride wins everywhere. */
bool reducedMotion();

/** Forces reducedMotion() to a value (tests); std::nullopt restores the
    normal lookup. */
void setReducedMotionOverride (std::optional<bool> value);

/** Reading of the Windows client-area animation query: only a successful call
    that reports animations off means reduced motion. */
constexpr bool reducedMotionFromQuery (bool callSucceeded, int animationsOn) noexcept
{
    return callSucceeded && animationsOn == 0;
}
} // namespace orvane::platform

#pragma once

#include <array>
#include <limits>

namespace orvane
{

/** Remembers the inputs of values derived once per block, so that they are
    derived again only when an input changed: the same values as deriving them
    every block. Starts unset (NaN never compares equal).
*/
template <std::size_t N>
struct SettingsCache
{
    std::array<double, N> inputs = unset();

    /** True, and remembers them, when any of these inputs differs from the last ones. */
    bool changed (const std::array<double, N>& now) noexcept
    {
        if (now == inputs)
            return false;
        inputs = now;
        return true;
    }

    static constexpr std::array<double, N> unset() noexcept
    {
        std::array<double, N> values{};
        for (auto& v : values)
            v = std::numeric_limits<double>::quiet_NaN();
        return values;
    }
};

} // namespace orvane

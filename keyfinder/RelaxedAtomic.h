#pragma once

#include <atomic>

namespace orvane
{

/** A setting written by one thread and read by another, where only whole
    values matter and no ordering with other data is needed.

    Reads and writes like a plain value, but every access is a relaxed atomic
    load or store, so a reader never sees a torn value and nothing races.
*/
template <typename Type>
class RelaxedAtomic
{
public:
    RelaxedAtomic() noexcept = default;
    RelaxedAtomic (Type initial) noexcept
        : value (initial)
    {
    }

    RelaxedAtomic& operator= (Type newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        return *this;
    }

    operator Type() const noexcept { return value.load (std::memory_order_relaxed); }
    Type get() const noexcept { return value.load (std::memory_order_relaxed); }

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

private:
    std::atomic<Type> value{};
    static_assert (std::atomic<Type>::is_always_lock_free, "settings must be lock-free");
};

} // namespace orvane

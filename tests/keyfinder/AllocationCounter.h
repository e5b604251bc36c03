#pragma once

namespace orvane::test
{

/** Counts the heap allocations the calling thread makes while it lives. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    int count() const noexcept;

private:
    int start;
};

} // namespace orvane::test

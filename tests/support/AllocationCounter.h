#pragma once

// Add AllocationCounter.cpp to a test executable's SOURCES to count its heap
// use: it replaces the global allocators, so once per executable only.
namespace orvane::test
{

/** Counts the heap allocations (operator new as well as malloc, calloc and
    realloc) the calling thread makes while it lives. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    int count() const noexcept;

    /** Stops counting until resume(), for work that is not the code under test. */
    void pause() noexcept;
    void resume() noexcept;

private:
    int start;
};

} // namespace orvane::test

/*
 * Counts heap allocations by replacing the global allocation operators. The new forms go through
 * allocate() or allocateAligned(), which add one to a per-thread total while that thread has a
 * live AllocationCounter. A counter remembers the total at its start and reports the difference,
 * so it must be created, read and destroyed on the same thread.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every form of global new and delete is replaced, so that allocation and
// release always pair up as malloc and free (sanitizers check that).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace
{
// A count rather than a flag, so counters can nest: destroying the inner one leaves the outer one
// counting.
thread_local int activeCounters = 0;
thread_local int allocations = 0;

void* allocate (std::size_t size)
{
    if (activeCounters > 0)
        ++allocations;
    // malloc (0) may return null, which operator new would take for a failure, so one byte is
    // requested instead.
    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (activeCounters > 0)
        ++allocations;
    const auto align = static_cast<std::size_t> (alignment);
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become (100 + 63) /
    // 64 * 64 = 128.
    return std::aligned_alloc (align, (size + align - 1) / align * align);
}
} // namespace

void* operator new (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

// The nothrow forms hand back the null of a failed allocation instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
// Memory from aligned_alloc is released with plain free, so the alignment is not needed here.
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace orvane::test
{

AllocationCounter::AllocationCounter() noexcept
    : start (allocations)
{
    ++activeCounters;
}
AllocationCounter::~AllocationCounter() { --activeCounters; }
int AllocationCounter::count() const noexcept { return allocations - start; }

} // namespace orvane::test

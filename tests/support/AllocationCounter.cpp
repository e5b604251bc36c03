#include "AllocationCounter.h"

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_SANITIZER_HEAP 1
#endif
#endif

#if defined(_WIN32)
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <windows.h>
#endif

// Every form of global new and delete, and the C allocators under them, go
// straight to the C library's own entry points, so that allocation and release
// always pair up whichever way a block was made.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#if defined(_WIN32)

// The C runtime is a DLL here: its malloc cannot be replaced, so the link
// wraps malloc, calloc and realloc (set by orvane_add_test) and these
// count, then call the real one. Counts live in Win32 thread-local slots:
// mingw's thread_local allocates through malloc on a thread's first use.
extern "C"
{
    void* __real_malloc (std::size_t);
    void* __real_calloc (std::size_t, std::size_t);
    void* __real_realloc (void*, std::size_t);
}

namespace
{
std::atomic<DWORD> activeSlot{TLS_OUT_OF_INDEXES};
std::atomic<DWORD> countSlot{TLS_OUT_OF_INDEXES};

DWORD slot (std::atomic<DWORD>& s) noexcept
{
    auto index = s.load (std::memory_order_acquire);
    if (index != TLS_OUT_OF_INDEXES)
        return index;

    const auto fresh = TlsAlloc();
    if (s.compare_exchange_strong (index, fresh))
        return fresh;

    TlsFree (fresh);
    return index;
}

int get (std::atomic<DWORD>& s) noexcept { return (int) (std::intptr_t) TlsGetValue (slot (s)); }
void set (std::atomic<DWORD>& s, int value) noexcept { TlsSetValue (slot (s), (void*) (std::intptr_t) value); }

int activeCounters() noexcept { return get (activeSlot); }
void addActive (int delta) noexcept { set (activeSlot, get (activeSlot) + delta); }
int allocations() noexcept { return get (countSlot); }

void noteAllocation() noexcept
{
    // TlsGetValue clears the thread's last error; keep it for the caller.
    const auto error = GetLastError();
    if (activeCounters() > 0)
        set (countSlot, allocations() + 1);
    SetLastError (error);
}

void* allocateBlock (std::size_t size) noexcept { return __real_malloc (size); }
void* allocateAlignedBlock (std::size_t size, std::size_t alignment) noexcept { return _aligned_malloc (size, alignment); }
void freeBlock (void* p) noexcept { std::free (p); }
void freeAlignedBlock (void* p) noexcept { _aligned_free (p); }
} // namespace

extern "C"
{
    void* __wrap_malloc (std::size_t size)
    {
        noteAllocation();
        return __real_malloc (size);
    }

    void* __wrap_calloc (std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __real_calloc (n, size);
    }

    void* __wrap_realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __real_realloc (p, size);
    }
}

#else

namespace
{
thread_local int activeCounterCount = 0;
thread_local int allocationCount = 0;

int activeCounters() noexcept { return activeCounterCount; }
void addActive (int delta) noexcept { activeCounterCount += delta; }
int allocations() noexcept { return allocationCount; }

void noteAllocation() noexcept
{
    if (activeCounters() > 0)
        ++allocationCount;
}
} // namespace

#if defined(ORVANE_SANITIZER_HEAP)

// A sanitizer owns the heap and takes more entry points (aligned forms,
// strdup) than the ones replaced below: replacing those would hand its blocks
// to the C library's free, and the C library's blocks to its own. Its hook
// sees every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, std::size_t) { noteAllocation(); }

void onRelease (const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace

#else

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    // Counts once per call, whether or not the block moves.
    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p) { __libc_free (p); }
}

namespace
{
void* allocateBlock (std::size_t size) noexcept { return __libc_malloc (size); }
void* allocateAlignedBlock (std::size_t size, std::size_t alignment) noexcept { return __libc_memalign (alignment, size); }
void freeBlock (void* p) noexcept { __libc_free (p); }
void freeAlignedBlock (void* p) noexcept { __libc_free (p); }
} // namespace

#endif
#endif

#ifndef ORVANE_SANITIZER_HEAP
namespace
{
void* allocate (std::size_t size) noexcept
{
    noteAllocation();
    return allocateBlock (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    return allocateAlignedBlock (size == 0 ? 1 : size, (std::size_t) alignment);
}
} // namespace

void* operator new (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    // The throwing forms may not return null, while the nothrow forms pass it on to the caller.
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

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

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }

void operator delete (void* p) noexcept { freeBlock (p); }
void operator delete[] (void* p) noexcept { freeBlock (p); }
void operator delete (void* p, std::size_t) noexcept { freeBlock (p); }
void operator delete[] (void* p, std::size_t) noexcept { freeBlock (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { freeBlock (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { freeBlock (p); }
void operator delete (void* p, std::align_val_t) noexcept { freeAlignedBlock (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { freeAlignedBlock (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { freeAlignedBlock (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { freeAlignedBlock (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { freeAlignedBlock (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { freeAlignedBlock (p); }
#endif

namespace orvane::test
{

AllocationCounter::AllocationCounter() noexcept
    : start (allocations())
{
    addActive (1);
}

AllocationCounter::~AllocationCounter() { addActive (-1); }

int AllocationCounter::count() const noexcept { return allocations() - start; }

void AllocationCounter::pause() noexcept { addActive (-1); }

void AllocationCounter::resume() noexcept { addActive (1); }

} // namespace orvane::test

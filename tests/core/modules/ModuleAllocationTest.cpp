// The modules' per-block processing must not touch the heap.
#include "ModuleSignals.h"
#include "modules/CompModule.h"
#include "modules/DeEssModule.h"
#include "modules/EqModule.h"
#include "modules/HarmonicsModule.h"
#include "modules/OptoModule.h"
#include "modules/WidthModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
std::atomic<int> allocations{0};

void noteAllocation() noexcept
{
    if (armed)
        allocations.fetch_add (1);
}

struct CountAllocations
{
    CountAllocations()
    {
        allocations = 0;
        armed = true;
    }
    ~CountAllocations() { armed = false; }
    int count() const { return allocations.load(); }
};
} // namespace

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p) { __libc_free (p); }
}

void* operator new (size_t size)
{
    noteAllocation();
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (size_t size) { return operator new (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void* operator new (size_t size, std::align_val_t align)
{
    noteAllocation();
    if (auto* p = __libc_memalign ((size_t) align, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (size_t size, std::align_val_t align) { return operator new (size, align); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }

namespace orvane
{
namespace
{

TEST (ModuleAllocation, TheHookSeesAllocations)
{
    CountAllocations counter;
    auto v = std::make_unique<int> (3);
    EXPECT_GE (counter.count(), 1);
}

TEST (ModuleAllocation, ProcessingAllocatesNothingAfterPrepare)
{
    EqModule eq;
    CompModule comp;
    DeEssModule deEss;
    HarmonicsModule harmonics;
    OptoModule opto;
    WidthModule width;
    eq.bandGainDb = {3.0, -2.0, 1.0, 1.0, 2.0, 4.0};
    eq.lowCutHz = 70.0;
    width.haasMs = 5.0;

    eq.prepare (48000.0);
    comp.prepare (48000.0);
    deEss.prepare (48000.0);
    harmonics.reset (48000.0);
    opto.prepare (48000.0);
    width.prepare (48000.0);

    auto block = orvane::test::noise (512, 0.7);

    CountAllocations counter;
    for (int i = 0; i < 20; ++i)
    {
        for (int channels : {2, 1})
        {
            eq.process (block.data(), channels, block.size());
            comp.process (block.data(), channels, block.size());
            deEss.process (block.data(), channels, block.size());
            harmonics.process (block.data(), channels, block.size());
            opto.process (block.data(), channels, block.size());
            width.process (block.data(), channels, block.size());
        }
    }
    EXPECT_EQ (counter.count(), 0);
}

} // namespace
} // namespace orvane

// The suppressor's spectral frames run on the audio thread: no heap use there.
#include "Hobrin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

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

TEST (HobrinAllocation, TheHookSeesAllocations)
{
    CountAllocations counter;
    auto v = std::make_unique<int> (3);
    EXPECT_GE (counter.count(), 1);
}

TEST (HobrinAllocation, FramesAllocateNothingAfterPrepare)
{
    for (const double rate : {48000.0, 96000.0})
    {
        SCOPED_TRACE (rate);
        Hobrin h;
        h.setRateAndBufferSizeDetails (rate, 256);
        h.prepareToPlay (rate, 256);

        // Blocks larger than the prepared size go through in chunks.
        juce::AudioBuffer<float> single (2, 1000);
        juce::AudioBuffer<double> twice (2, 1000);
        std::mt19937 rng (3);
        std::normal_distribution<float> dist (0.0f, 0.1f);
        juce::MidiBuffer midi;

        CountAllocations counter;
        for (int block = 0; block < 40; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 1000; ++i)
                {
                    single.setSample (ch, i, dist (rng));
                    twice.setSample (ch, i, (double) dist (rng));
                }

            h.processBlock (single, midi);
            h.processBlock (twice, midi);
        }
        EXPECT_EQ (counter.count(), 0);
        EXPECT_TRUE (h.noiseCurveReady.load());
    }
}

} // namespace
} // namespace orvane

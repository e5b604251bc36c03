#include "Nubrel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation of the armed thread is counted, through operator new
// as well as malloc and friends.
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

TEST (Allocation, TheHookSeesAllocations)
{
    CountAllocations counter;
    auto* p = std::malloc (16);
    auto v = std::make_unique<int> (3);
    std::free (p);
    EXPECT_GE (counter.count(), 2);
}

template <typename Sample>
void fill (juce::AudioBuffer<Sample>& b, int offset)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, (Sample) (0.5 * std::sin (0.01 * (i + offset) * (ch + 1))));
}

TEST (Allocation, AudioRoadAndNubrelAllocateNothingAfterPrepare)
{
    Nubrel p;
    p.prepareToPlay (48000.0, 512);
    p.sprinkleState.store ((int) SprinkleState::listening); // the capture path too

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> single (2, 512);
    juce::AudioBuffer<float> longBlock (2, 2000); // larger than prepared: chunked
    juce::AudioBuffer<double> dbl (2, 512);
    juce::AudioBuffer<float> quiet (2, 512);
    quiet.clear();

    int allocationsSeen = 0;
    {
        CountAllocations counter;

        for (int block = 0; block < 200; ++block)
        {
            fill (single, block * 512);
            p.processBlock (single, midi);
            fill (dbl, block * 512);
            p.processBlock (dbl, midi);
            p.processBlock (quiet, midi);

            if (block % 20 == 0)
            {
                fill (longBlock, block);
                p.processBlock (longBlock, midi);
            }

            if (block == 100)
            {
                // Parameters move between blocks; the change itself is not the audio road's.
                armed = false;
                p.setCurrentProgram (6);
                armed = true;
            }
        }

        allocationsSeen = counter.count();
    }

    EXPECT_EQ (allocationsSeen, 0);
    EXPECT_GT (p.captureCount.load(), 0);
}

} // namespace
} // namespace orvane

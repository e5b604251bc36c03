/*
 * Takes memory from the operating system in whole pages, through VirtualAlloc on Windows and mmap
 * elsewhere, and controls when its pages become resident. A null pointer is ignored after map(),
 * so an empty buffer needs no check by its owner. The byte count given to map() must come back
 * unchanged, because munmap() releases exactly that length.
 */
#include "PageBuffer.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orvane::pages
{

namespace
{
std::size_t pageSize() noexcept
{
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo (&info);
    return (std::size_t) info.dwPageSize;
#else
    const auto size = sysconf (_SC_PAGESIZE);
    return size > 0 ? (std::size_t) size : 4096;
#endif
}
} // namespace

void* map (std::size_t bytes) noexcept
{
    if (bytes == 0)
        return nullptr;

#if defined(_WIN32)
    return VirtualAlloc (nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    auto* data = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap() reports failure as MAP_FAILED, which is not null, so it is translated for callers
    // that test for nullptr.
    return data == MAP_FAILED ? nullptr : data;
#endif
}

void unmap (void* data, std::size_t bytes) noexcept
{
    if (data == nullptr)
        return;

#if defined(_WIN32)
    (void) bytes;
    // MEM_RELEASE demands a size of 0 and frees the whole reservation.
    VirtualFree (data, 0, MEM_RELEASE);
#else
    munmap (data, bytes);
#endif
}

void commit (void* data, std::size_t bytes) noexcept
{
    if (data == nullptr)
        return;

#if defined(MADV_POPULATE_WRITE)
    // One call in place of a fault per page (Linux 5.14 and later).
    if (madvise (data, bytes, MADV_POPULATE_WRITE) == 0)
        return;
#endif

    // A read alone maps the shared zero page: write each page's first byte back.
    auto* bytesOf = static_cast<volatile char*> (data);
    const auto step = pageSize();

    // With 4096-byte pages, 10000 bytes are touched at 0, 4096 and 8192; volatile stops the
    // compiler from dropping these self-assignments.
    for (std::size_t offset = 0; offset < bytes; offset += step)
        bytesOf[offset] = bytesOf[offset];
}

void discard (void* data, std::size_t bytes) noexcept
{
    if (data == nullptr)
        return;

#if defined(_WIN32)
    VirtualAlloc (data, bytes, MEM_RESET, PAGE_READWRITE);
#else
    madvise (data, bytes, MADV_DONTNEED);
#endif
}

} // namespace orvane::pages

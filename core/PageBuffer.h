#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace orvane
{

namespace pages
{
/** Maps bytes of zero-filled memory that the system backs only once it is
    written; nullptr on failure or for 0 bytes. */
void* map (std::size_t bytes) noexcept;
/** Returns a mapping made by map(). */
void unmap (void* data, std::size_t bytes) noexcept;
/** Makes every page present now, so that later writes do not fault. */
void commit (void* data, std::size_t bytes) noexcept;
/** Gives the pages' memory back and leaves their contents undefined (zero on
    Linux). A later write is still safe: it only brings its page back. */
void discard (void* data, std::size_t bytes) noexcept;
} // namespace pages

/** A zero-filled array whose memory the system supplies page by page on first
    write, so a large buffer that sits idle costs address space, not memory.

    resize() maps fresh zeros, commit() makes them all present ahead of a
    real-time writer and discard() hands the memory back (the contents are
    then undefined). None of them may run
    while another thread uses the elements; element access is plain memory.
*/
template <typename T>
class PageBuffer
{
    static_assert (std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                   "the elements are the mapped zero bytes themselves");

public:
    PageBuffer() = default;
    ~PageBuffer() { pages::unmap (elements, count * sizeof (T)); }

    PageBuffer (const PageBuffer&) = delete;
    PageBuffer& operator= (const PageBuffer&) = delete;

    /** Replaces the contents by n zero elements; false, and empty, when the
        system has no room for them. */
    bool resize (std::size_t n) noexcept
    {
        pages::unmap (elements, count * sizeof (T));
        elements = static_cast<T*> (pages::map (n * sizeof (T)));
        count = elements != nullptr ? n : 0;
        return count == n;
    }

    void commit() noexcept { pages::commit (elements, count * sizeof (T)); }
    void discard() noexcept { pages::discard (elements, count * sizeof (T)); }

    std::size_t size() const noexcept { return count; }
    T* data() noexcept { return elements; }
    const T* data() const noexcept { return elements; }
    T& operator[] (std::size_t i) noexcept { return elements[i]; }
    const T& operator[] (std::size_t i) const noexcept { return elements[i]; }

private:
    T* elements = nullptr;
    std::size_t count = 0;
};

} // namespace orvane

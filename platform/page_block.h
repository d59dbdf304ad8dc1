// Blocks of memory that start on a page boundary, for the buffers the kernel copies file
// data into: the image buffer, the inflate input block, the ZIP reader's tail window and
// directory, the RAR decoder's input block, the 7z reader's read piece and the copy road's
// buffer of a move across file systems.
//
// The C library's allocator gives a large block (on glibc, anything past its mapping
// threshold of 128 KiB) pages of its own and hands out an address 16 bytes past their
// start. On a Zen 3 EPYC the kernel's copy of file data into such an address was 38 % of
// a scan's time against 10 % for an aligned one, and made a scan of loose images 1.67
// times its floor instead of 1.10 (docs/performance.md; a Zen 5 showed no difference). A
// page boundary is aligned for every copy routine on every CPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace platform {

// Gives a block back to the system, with the call that matches its allocation
// (free on POSIX, _aligned_free on Windows).
struct PageBlockRelease {
    void operator()(uint8_t* bytes) const noexcept;
};

using PageBlock = std::unique_ptr<uint8_t[], PageBlockRelease>;

// The size of a page of memory (the alignment of every block).
size_t memory_page_size();

// A block of `size` bytes (contents unset) whose first byte is on a page boundary; a size
// of 0 gives a block of its own as well. Null when memory runs out. Never throws.
PageBlock allocate_page_block(size_t size) noexcept;

// An allocator of page-aligned blocks, for a buffer that must grow or be handed around as
// a vector (PageAlignedBytes). Throws std::bad_alloc as std::allocator does.
template <typename T>
struct PageAlignedAllocator {
    using value_type = T;
    PageAlignedAllocator() = default;
    template <typename U>
    PageAlignedAllocator(const PageAlignedAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        PageBlock block = allocate_page_block(count * sizeof(T));
        if (!block) {
            throw std::bad_alloc();
        }
        return reinterpret_cast<T*>(block.release());
    }
    void deallocate(T* items, size_t) noexcept { PageBlockRelease()(reinterpret_cast<uint8_t*>(items)); }
    template <typename U>
    bool operator==(const PageAlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Bytes in a page-aligned block that a vector manages.
using PageAlignedBytes = std::vector<uint8_t, PageAlignedAllocator<uint8_t>>;

}  // namespace platform

// Blocks of memory that start on a page boundary, for the buffers the kernel copies file
// data into (the image buffer).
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

}  // namespace platform

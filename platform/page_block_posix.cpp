// Page-aligned blocks on POSIX: posix_memalign, given back with free.
#include "platform/page_block.h"

#include <cstdlib>
#include <unistd.h>

namespace platform {

void PageBlockRelease::operator()(uint8_t* bytes) const noexcept { std::free(bytes); }

size_t memory_page_size()
{
    static const size_t size = [] {
        long page = sysconf(_SC_PAGESIZE);
        // sysconf answers -1 when it cannot tell; 4096 is a power of two, as posix_memalign
        // requires.
        return page > 0 ? static_cast<size_t>(page) : size_t{4096};
    }();
    return size;
}

PageBlock allocate_page_block(size_t size) noexcept
{
    void* bytes = nullptr;
    // Zero bytes may yield null from posix_memalign, which a caller would take for memory running
    // out.
    if (posix_memalign(&bytes, memory_page_size(), size > 0 ? size : 1) != 0) {
        return PageBlock();
    }
    return PageBlock(static_cast<uint8_t*>(bytes));
}

}  // namespace platform

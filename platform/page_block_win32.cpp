// Page-aligned blocks on Windows: _aligned_malloc, given back with _aligned_free (free
// would corrupt the heap: the block does not start where the heap's allocation does).
#include "platform/page_block.h"

#include <malloc.h>
#include <windows.h>

namespace platform {

void PageBlockRelease::operator()(uint8_t* bytes) const noexcept { _aligned_free(bytes); }

size_t memory_page_size()
{
    static const size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize > 0 ? static_cast<size_t>(info.dwPageSize) : size_t{4096};
    }();
    return size;
}

PageBlock allocate_page_block(size_t size) noexcept
{
    return PageBlock(static_cast<uint8_t*>(_aligned_malloc(size > 0 ? size : 1, memory_page_size())));
}

}  // namespace platform

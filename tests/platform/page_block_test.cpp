// The vectors that file data is read into (a ZIP's tail window, the RAR decoder's input
// block, the copy road's buffer) start on a page boundary however they are made or grown.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/page_block.h"

namespace {

bool on_a_page_boundary(const void* bytes)
{
    return reinterpret_cast<uintptr_t>(bytes) % platform::memory_page_size() == 0;
}

TEST(PageAlignedBytes, EveryBlockStartsOnAPageBoundaryAndGrowingKeepsTheBytes)
{
    platform::PageAlignedBytes bytes(2048);
    EXPECT_TRUE(on_a_page_boundary(bytes.data()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    for (size_t size : {size_t{1}, size_t{4097}, size_t{1} << 20}) {
        bytes.resize(bytes.size() + size);
        EXPECT_TRUE(on_a_page_boundary(bytes.data())) << size;
    }
    for (size_t i = 0; i < 2048; ++i) {
        ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 7)) << i;
    }
    platform::PageAlignedBytes copied = bytes;
    EXPECT_TRUE(on_a_page_boundary(copied.data()));
    EXPECT_EQ(copied, bytes);
}

}  // namespace

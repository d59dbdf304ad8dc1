// The image buffer: when it is kept and when it is made anew, and where its blocks start.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/page_block.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"

namespace {

TEST(RomBuffer, ASmallerRequestKeepsTheBlockAndItsContents)
{
    RunSettings rs;
    ensure_rom_buffer(rs, 0x90000);
    ASSERT_TRUE(rs.rom_buffer.bytes);
    EXPECT_EQ(rom_buffer_room(rs), 0x90000u + 0x10000u);
    rs.rom_buffer.bytes[0] = 0x5A;
    uint8_t* before = rs.rom_buffer.bytes.get();
    ensure_rom_buffer(rs, 16384);
    EXPECT_EQ(rs.rom_buffer.bytes.get(), before);
    EXPECT_EQ(rs.rom_buffer.bytes[0], 0x5A);
    EXPECT_EQ(rs.rom_buffer.capacity, 0x90000u);
}

TEST(RomBuffer, AnEqualOrLargerRequestMakesANewBlock)
{
    RunSettings rs;
    ensure_rom_buffer(rs, 1000);
    ensure_rom_buffer(rs, 1000);
    EXPECT_EQ(rs.rom_buffer.capacity, 1000u);
    ensure_rom_buffer(rs, 5000);
    EXPECT_EQ(rs.rom_buffer.capacity, 5000u);
    EXPECT_EQ(rom_buffer_room(rs), 5000u + ROM_BUFFER_SLACK);
    free_rom_buffer(rs);
    EXPECT_FALSE(rs.rom_buffer.bytes);
    EXPECT_EQ(rom_buffer_room(rs), 0u);
}

bool on_a_page_boundary(const uint8_t* bytes)
{
    return reinterpret_cast<uintptr_t>(bytes) % platform::memory_page_size() == 0;
}

// The kernel copies file data into the block; off a page boundary that copy was the
// larger part of a scan. Sizes on both sides of the C library's mapping threshold.
TEST(RomBuffer, EveryBlockStartsOnAPageBoundaryAndAGrownOneKeepsItsBytes)
{
    RunSettings rs;
    for (uint32_t size : {0u, 1000u, 0x90000u, 0x400000u}) {
        ASSERT_TRUE(ensure_rom_buffer(rs, size));
        EXPECT_TRUE(on_a_page_boundary(rs.rom_buffer.bytes.get())) << size << " bytes";
    }
    free_rom_buffer(rs);
    ASSERT_TRUE(ensure_rom_buffer(rs, 1000));
    rs.rom_buffer.bytes[999] = 0xA5;
    ASSERT_TRUE(grow_rom_buffer_keeping(rs, 0x200000, 1000));
    EXPECT_TRUE(on_a_page_boundary(rs.rom_buffer.bytes.get()));
    EXPECT_EQ(rs.rom_buffer.bytes[999], 0xA5);
    EXPECT_EQ(rom_buffer_room(rs), 0x200000u + ROM_BUFFER_SLACK);
    free_rom_buffer(rs);
}

}  // namespace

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
    // The room counts the slack behind the capacity: 0x90000 + 0x10000 = 0xA0000.
    EXPECT_EQ(rom_buffer_room(rs), 0x90000u + 0x10000u);
    // An equal pointer alone would prove little, since an allocator may hand a freed block out
    // again at the same address. The marker byte has to survive too.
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
    // Without a block the room is 0, not the bare slack.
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

// An image set aside for its digest keeps its bytes in `waiting_image` while the next image
// is read; the buffer always has a block as roomy as the one given away, and the two
// blocks trade places from then on instead of being made again.
TEST(RomBuffer, AnImageSetAsideKeepsItsBytesAndTheBufferKeepsItsRoom)
{
    RunSettings rs;
    ASSERT_TRUE(ensure_rom_buffer(rs, 0x90000));
    rs.rom_buffer.bytes[0] = 0x11;
    const uint8_t* first = rs.rom_buffer.bytes.get();
    ASSERT_TRUE(set_image_aside(rs));
    EXPECT_EQ(rs.waiting_image.bytes.get(), first);
    EXPECT_EQ(rs.waiting_image.bytes[0], 0x11);
    ASSERT_TRUE(rs.rom_buffer.bytes);
    EXPECT_NE(rs.rom_buffer.bytes.get(), first);
    EXPECT_TRUE(on_a_page_boundary(rs.rom_buffer.bytes.get()));
    EXPECT_EQ(rom_buffer_room(rs), 0x90000u + ROM_BUFFER_SLACK);

    rs.rom_buffer.bytes[0] = 0x22;
    const uint8_t* second = rs.rom_buffer.bytes.get();
    ASSERT_TRUE(set_image_aside(rs));
    EXPECT_EQ(rs.rom_buffer.bytes.get(), first) << "the blocks trade places";
    EXPECT_EQ(rs.waiting_image.bytes.get(), second);
    EXPECT_EQ(rs.waiting_image.bytes[0], 0x22);

    // A buffer grown past the block set aside (a joined split image) gets a spare that fits.
    ASSERT_TRUE(grow_rom_buffer_keeping(rs, 0x200000, 0));
    ASSERT_TRUE(set_image_aside(rs));
    EXPECT_GE(rom_buffer_room(rs), 0x200000u + ROM_BUFFER_SLACK);
    EXPECT_EQ(rs.waiting_image.capacity, 0x200000u);
    free_rom_buffer(rs);
    EXPECT_FALSE(rs.rom_buffer.bytes);
    EXPECT_FALSE(rs.waiting_image.bytes);
}

}  // namespace

// The image buffer: when it is kept and when it is made anew.
#include <gtest/gtest.h>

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

}  // namespace

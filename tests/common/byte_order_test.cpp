// The byte-order reads: each takes exactly its bytes, in its order, at any alignment.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/byte_order.h"

namespace {

TEST(ByteOrder, ReadsEachWidthInItsOrderAtAnyOffset)
{
    const uint8_t bytes[] = {0xAA, 0x01, 0x82, 0x03, 0xF4, 0x55};
    EXPECT_EQ(read_le16(bytes + 1), 0x8201u);
    EXPECT_EQ(read_le32(bytes + 1), 0xF4038201u);
    EXPECT_EQ(read_be32(bytes + 1), 0x018203F4u);
    // The top bit of the last byte must not spill into a sign.
    EXPECT_EQ(read_le32(bytes + 2), 0x55F40382u);
    EXPECT_EQ(read_be32(bytes + 2), 0x8203F455u);
}

TEST(ByteOrder, StoresBigEndianSoThatItReadsBack)
{
    uint8_t bytes[6] = {0x11, 0, 0, 0, 0, 0x22};
    store_be32(bytes + 1, 0x8203F455u);
    EXPECT_EQ(bytes[1], 0x82);
    EXPECT_EQ(bytes[4], 0x55);
    EXPECT_EQ(read_be32(bytes + 1), 0x8203F455u);
    EXPECT_EQ(bytes[0], 0x11) << "nothing outside its four bytes changes";
    EXPECT_EQ(bytes[5], 0x22);
}

}  // namespace

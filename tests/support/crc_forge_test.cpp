// The test helper that forges CRC-32 values must itself be right, or every end-to-end
// test that relies on it proves nothing.
#include <gtest/gtest.h>

#include "support/crc_forge.h"
#include "support/images.h"

namespace {

using namespace testing_support;

TEST(CrcForge, ReachesAnyTargetAtAnyOffset)
{
    const uint32_t targets[] = {0x00000000u, 0xFFFFFFFFu, 0x0c989ad1u, 0x4e20d256u, 0x12345678u};
    const size_t offsets[] = {0, 16, 100, 8188};
    for (uint32_t target : targets) {
        for (size_t offset : offsets) {
            std::vector<uint8_t> data = make_image(8192, target ^ static_cast<uint32_t>(offset));
            forge_crc(data, offset, target);
            EXPECT_EQ(crc32_of(data), target) << std::hex << target << " at " << std::dec << offset;
        }
    }
}

TEST(CrcForge, KnownImagesKeepTheirHeader)
{
    std::vector<uint8_t> image = make_known_image(0, 16384, 7);
    EXPECT_EQ(image[0], 'A');
    EXPECT_EQ(image[1], 'B');
    EXPECT_EQ(crc32_of(image), known_crc_at(0));
}

}  // namespace

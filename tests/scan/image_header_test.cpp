// The cartridge header test, at the edges of each of its rules.
#include <gtest/gtest.h>

#include <vector>

#include "scan/image_header.h"

namespace {

// The 0xFF filling matches no byte of the signatures used below, so an image passes only through
// what a test puts into it.
std::vector<uint8_t> blank(size_t size) { return std::vector<uint8_t>(size, 0xFF); }

// Writes through operator[], which checks no bounds: the image must already reach at least to `at`
// plus the number of bytes.
void put(std::vector<uint8_t>& image, size_t at, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes) {
        image[at++] = b;
    }
}

TEST(ImageHeader, SignatureAtTheStartPassesAtAnySize)
{
    auto image = blank(8192);
    EXPECT_FALSE(check_image_header(image.data(), image.size()));
    put(image, 0, {'A', 'B'});
    EXPECT_TRUE(check_image_header(image.data(), image.size()));
}

TEST(ImageHeader, SignatureAt4000NeedsMoreThan16386Bytes)
{
    // 16386 is 0x4000 + 2, so the signature fits as the last two bytes and is still refused. One
    // byte behind it is required.
    auto exact = blank(16386);
    put(exact, 0x4000, {'A', 'B'});
    EXPECT_FALSE(check_image_header(exact.data(), exact.size()));
    auto larger = blank(16387);
    put(larger, 0x4000, {'A', 'B'});
    EXPECT_TRUE(check_image_header(larger.data(), larger.size()));
}

TEST(ImageHeader, SignatureAt3C000NeedsMoreThan245762Bytes)
{
    // The same edge further up: 0x3C000 is 245760, and two signature bytes end at 245762.
    auto exact = blank(245762);
    put(exact, 0x3C000, {'A', 'B'});
    EXPECT_FALSE(check_image_header(exact.data(), exact.size()));
    auto larger = blank(245763);
    put(larger, 0x3C000, {'A', 'B'});
    EXPECT_TRUE(check_image_header(larger.data(), larger.size()));
}

TEST(ImageHeader, The128KSignaturesCountOnlyAtExactly131072Bytes)
{
    for (auto signature : {std::initializer_list<uint8_t>{0x44, 0xEE, 0x44, 0x44}, {0x02, 0x14, 0x06, 0x84}}) {
        auto exact = blank(131072);
        put(exact, 64, signature);
        EXPECT_TRUE(check_image_header(exact.data(), exact.size()));
        // One byte more is enough to fail, so the size is compared for equality and is no lower
        // limit.
        auto larger = blank(131073);
        put(larger, 64, signature);
        EXPECT_FALSE(check_image_header(larger.data(), larger.size()));
    }
}

}  // namespace

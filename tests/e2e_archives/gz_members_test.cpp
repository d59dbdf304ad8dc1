// Images in gzip files, end to end (the cases every kind of archive shares are in
// container_cases_test.cpp).
#include <gtest/gtest.h>

#include "container_writers.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

TEST(GzMembers, AKnownImageInAGzipFileIsRenamedKeepingGz)
{
    Sandbox box;
    // The new name replaces all of "whatever.bin"; only the last extension, ".gz", is carried
    // over.
    box.write("whatever.bin.gz", gzip_of(make_known_image(8, 32768)));
    auto before = box.tree();
    box.run({"rename"});
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(8) + ".gz"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(GzMembers, ListUsesTheTrailerCrcWhenKnown)
{
    Sandbox box;
    std::string gz = gzip_of(make_image(16384, 1));
    uint32_t crc = known_crc_at(9);
    for (int i = 0; i < 4; ++i) {
        // Puts the CRC of entry 9 over the trailer's own, eight bytes from the end. The data is
        // still another image, so the name can turn up in the list only by way of the trailer.
        gz[gz.size() - 8 + i] = static_cast<char>(crc >> (8 * i));
    }
    box.write("t.gz", gz);
    box.run({"list"});
    EXPECT_NE(box.read_text("MSX1Have.txt").find(known_name_at(9)), std::string::npos);
}

TEST(GzMembers, ATrailerSizeOfTheWholeWindowIsRead)
{
    Sandbox box;
    // 524288 is the largest size taken; the shared cases show 524289 being passed over.
    box.write("max.gz", gzip_of(make_image(524288, 2)));
    box.run({"scan"});
    EXPECT_NE(box.read_text("MSX1Scan.txt").find(" max\""), std::string::npos);
}

TEST(GzMembers, ADamagedStreamIsReported)
{
    Sandbox box;
    std::string gz = gzip_of(make_image(16384, 3));
    // Spoils the deflate data but spares the ten-byte gzip header, the first two data bytes and
    // the trailer, so the stated size still looks like an image's.
    for (size_t i = 12; i < gz.size() - 8; ++i) {
        gz[i] = static_cast<char>(0xFF);
    }
    box.write("broken.gz", gz);
    auto result = box.run({"scan"});
    EXPECT_NE(result.out.find("Error reading broken.gz ... skipping\n"), std::string::npos) << result.out;
}

}  // namespace

// Images in gzip files, end to end.
#include <gtest/gtest.h>

#include <zlib.h>

#include "gzip_bytes.h"

#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

TEST(GzMembers, AKnownImageInAGzipFileIsRenamedKeepingGz)
{
    Sandbox box;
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
        gz[gz.size() - 8 + i] = static_cast<char>(crc >> (8 * i));
    }
    box.write("t.gz", gz);
    box.run({"list"});
    EXPECT_NE(box.read_text("MSX1Have.txt").find(known_name_at(9)), std::string::npos);
}

TEST(GzMembers, TheTrailerSizeBoundAndTheMagic)
{
    Sandbox box;
    std::string over = gzip_of(make_image(16384, 1));
    uint32_t size = 524289;
    for (int i = 0; i < 4; ++i) {
        over[over.size() - 4 + i] = static_cast<char>(size >> (8 * i));
    }
    box.write("over.gz", over);
    box.write("max.gz", gzip_of(make_image(524288, 2)));
    box.write("fake.gz", std::string(50, 'q'));
    auto result = box.run({"scan"});
    EXPECT_EQ(result.out.find("over.gz"), std::string::npos) << "passed over in silence";
    EXPECT_NE(result.out.find("fake.gz is not a GZ file\n"), std::string::npos);
    EXPECT_NE(box.read_text("MSX1Scan.txt").find(" max\""), std::string::npos);
}

TEST(GzMembers, ADamagedStreamIsReported)
{
    Sandbox box;
    std::string gz = gzip_of(make_image(16384, 3));
    for (size_t i = 12; i < gz.size() - 8; ++i) {
        gz[i] = static_cast<char>(0xFF);
    }
    box.write("broken.gz", gz);
    auto result = box.run({"scan"});
    EXPECT_NE(result.out.find("Error reading broken.gz ... skipping\n"), std::string::npos) << result.out;
}

}  // namespace

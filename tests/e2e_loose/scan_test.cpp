// scan and scannew over loose images: the listing line, the size window, the header test.
#include <gtest/gtest.h>

#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"

namespace {

using namespace testing_support;

TEST(Scan, ListsEveryImageWithItsCrcAndNameWithoutExtension)
{
    Sandbox box;
    auto unknown = make_image(16384, 11);
    auto known = make_known_image(5, 32768, 12);
    box.write("Game (1986).rom", unknown);
    box.write("Other.MX1", known);
    // At 9000 bytes this file fits the size window, so it is the extension alone that keeps it out
    // of the listing.
    box.write("notes.txt", std::string(9000, 'x'));
    auto result = box.run({"scan"});
    // The lines come in name order, "Game" before "Other". Only the last extension is cut off, and
    // the known image is listed under its file's name, not its table name.
    std::string expected = scan_line(crc32_of(unknown), "Game (1986)") + scan_line(known_crc_at(5), "Other");
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), expected);
    EXPECT_NE(result.out.find(expected), std::string::npos) << result.out;
    // Nothing is renamed by a scan.
    EXPECT_TRUE(box.exists("Game (1986).rom"));
    EXPECT_TRUE(box.exists("Other.MX1"));
}

TEST(Scan, ScannewListsOnlyUnknownImagesUnlessDeep)
{
    Sandbox box;
    auto unknown = make_image(16384, 21);
    box.write("a.rom", unknown);
    box.write("b.rom", make_known_image(7, 16384, 22));
    box.run({"scannew"});
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(crc32_of(unknown), "a"));
    // The second run adds to the listing of the first. The expected text is thus the old line for
    // "a" followed by the deep run's lines for "a" and "b".
    box.run({"scannew", "deep"});
    EXPECT_EQ(box.read_text("MSX1Scan.txt"),
              scan_line(crc32_of(unknown), "a") + scan_line(crc32_of(unknown), "a") + scan_line(known_crc_at(7), "b"));
}

TEST(Scan, TheSizeWindowIsInclusive)
{
    Sandbox box;
    // The four sizes sit on both sides of each limit: 8192 and 525312 are still accepted, 8191 and
    // 525313 are not.
    box.write("small.rom", make_image(8191, 1));
    box.write("min.rom", make_image(8192, 2));
    box.write("max.rom", make_image(525312, 3));
    box.write("large.rom", make_image(525313, 4));
    auto result = box.run({"scan"});
    EXPECT_NE(result.out.find("Unrecognized image size in small.rom\n"), std::string::npos);
    EXPECT_NE(result.out.find("Unrecognized image size in large.rom\n"), std::string::npos);
    std::string listing = box.read_text("MSX1Scan.txt");
    // The space before the name and the quote after it tie the match to the whole name in a
    // listing line.
    EXPECT_NE(listing.find(" min\""), std::string::npos);
    EXPECT_NE(listing.find(" max\""), std::string::npos);
    EXPECT_EQ(listing.find(" small\""), std::string::npos);
    EXPECT_EQ(listing.find(" large\""), std::string::npos);
}

TEST(Scan, AnImageWithoutHeaderIsNotListed)
{
    Sandbox box;
    auto image = make_image(16384, 5);
    // Changing the first byte spoils the "AB" mark at the start. The size and the extension stay
    // acceptable, so only the header test can turn the file away.
    image[0] = 'X';
    box.write("bad.rom", image);
    auto result = box.run({"scan"});
    EXPECT_NE(result.out.find("NOT in MSX1 Format --> bad.rom\n"), std::string::npos);
    // The listing is not created until there is a line to put in it.
    EXPECT_FALSE(box.exists("MSX1Scan.txt"));
}

TEST(Scan, NamesWithoutOrWithTrailingDotAreListedSensibly)
{
    Sandbox box;
    // With a lone dot as the extension list, names that have no extension are scanned too.
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.\n");
    auto a = make_image(8192, 31);
    auto b = make_image(8192, 32);
    box.write("plain", a);
    box.write("dotted.", b);
    box.run({"scan"});
    // The trailing dot is dropped from "dotted." just as a full extension would be, and "dotted"
    // sorts before "plain".
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(crc32_of(b), "dotted") + scan_line(crc32_of(a), "plain"));
}

TEST(Scan, TheListingGrowsAcrossRuns)
{
    Sandbox box;
    auto image = make_image(8192, 41);
    box.write("x.rom", image);
    box.run({"scan"});
    box.run({"scan"});
    // A later run appends and does not look for lines that are already there, so the same image is
    // listed twice.
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(crc32_of(image), "x") + scan_line(crc32_of(image), "x"));
}

}  // namespace

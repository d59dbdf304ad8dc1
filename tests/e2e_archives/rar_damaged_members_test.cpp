// RAR archives as damaged collections hold them, end to end: members cut short by the end of
// the file (an interrupted download), file headers whose name size runs past the header, and
// members whose names fold to the same text.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/rar/rar20_test_compressor.h"
#include "archive/rar/rar_test_archive.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"
#include "support/text_count.h"

namespace {

using namespace testing_support;
using rar_test::Bytes;
using rar_test::make_archive;
using rar_test::stored_entry;
using rar_test::TestEntry;

// The marker (7), the main header (13) and the end block (7) around the file blocks.
constexpr size_t ARCHIVE_START_SIZE = 20;
constexpr size_t END_BLOCK_SIZE = 7;
// The compressed member's packed data ends with two bytes of padding.
constexpr size_t PADDING_SIZE = 2;

Bytes cut_to(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}


// "t.rar" holding `archive`, alone in a collection: a list run counts the known image `index`
// in it, and a rename run moves the archive under that image's name, losing nothing.
void expect_listed_and_renamed(const Bytes& archive, int index)
{
    Sandbox list_box;
    list_box.write("t.rar", archive);
    auto listed = list_box.run({"list"});
    EXPECT_FALSE(holds(listed.out, "is not a RAR file")) << listed.out;
    EXPECT_TRUE(holds(list_box.read_text("MSX1Have.txt"), known_name_at(index))) << listed.out;

    Sandbox rename_box;
    rename_box.write("t.rar", archive);
    auto before = rename_box.tree();
    auto renamed = rename_box.run({"rename"});
    EXPECT_TRUE(rename_box.exists("MSX1Ren/" + known_name_at(index) + ".rar")) << renamed.out;
    EXPECT_TRUE(nothing_lost(before, rename_box.tree()));
}

// A known image, compressed, whose archive lost its end block and the padding after the last
// code: the packed data runs past the end of the file, yet every code is there.
TEST(RarDamagedMembers, AMemberCutShortInItsPaddingIsListedRenamedAndScannedWhole)
{
    auto image = make_known_image(21, 32768);
    rar_test::Member member{"game.rom", image, {}, false};
    Bytes whole = rar_test::make_rar20_archive({member}, false, {});
    Bytes cut = cut_to(whole, whole.size() - END_BLOCK_SIZE - PADDING_SIZE);

    expect_listed_and_renamed(cut, 21);

    Sandbox scan_box;
    scan_box.write("t.rar", cut);
    auto scanned = scan_box.run({"scan"});
    EXPECT_EQ(scan_box.read_text("MSX1Scan.txt"), scan_line(known_crc_at(21), "t")) << scanned.out;
    EXPECT_FALSE(scan_box.exists("Zarn_RAR.txt"));
}

// A stored known image of which the file holds only the first 20,000 bytes: list and rename
// runs go by the stored CRC; a scan examines the image at its stated size, the 20,000 bytes
// that are there followed by zeros.
TEST(RarDamagedMembers, AMemberCutShortInItsDataGoesByItsStoredCrcAndScansWhatIsThere)
{
    auto image = make_known_image(22, 32768);
    constexpr size_t KEPT = 20000;
    TestEntry entry = stored_entry("game.rom", image);
    Bytes whole = make_archive({entry}, 0, false);
    Bytes cut = cut_to(whole, whole.size() - (image.size() - KEPT));

    expect_listed_and_renamed(cut, 22);

    Sandbox scan_box;
    scan_box.write("t.rar", cut);
    auto scanned = scan_box.run({"scan"});
    EXPECT_EQ(scan_box.read_text("Zarn_RAR.txt"), "unrar: error unpacking t.rar\n");
    Bytes there = image;
    std::fill(there.begin() + KEPT, there.end(), uint8_t{0});
    EXPECT_EQ(scan_box.read_text("MSX1Scan.txt"), scan_line(crc32_of(there), "t")) << scanned.out;
}

// A file header cut off in its name: the name keeps the bytes the file still has, here
// "game.rom" of "game.rom.bak".
TEST(RarDamagedMembers, AFileHeaderCutShortInItsNameIsStillAMember)
{
    TestEntry entry = stored_entry("game.rom.bak", make_known_image(23));
    Bytes whole = make_archive({entry}, 0, false);
    expect_listed_and_renamed(cut_to(whole, ARCHIVE_START_SIZE + 32 + 8), 23);
}

// A first member whose name size claims more than its header holds: the name is read up to
// its first zero byte (here the first byte of its data), the data found behind the header,
// and the known image after it is still a member.
TEST(RarDamagedMembers, ANameSizePastItsHeaderDoesNotEndTheListing)
{
    TestEntry odd = stored_entry("notes.txt", Bytes{0, 'n', 'o', 't', 'e', 's'});
    odd.name_size_field = 200;
    TestEntry game = stored_entry("game.rom", make_known_image(24));
    Bytes archive = make_archive({odd, game});
    // "notes.txt" is no image, so the archive holds one image and takes its name.
    expect_listed_and_renamed(archive, 24);

    Sandbox scan_box;
    scan_box.write("t.rar", archive);
    auto scanned = scan_box.run({"scan"});
    EXPECT_EQ(scan_box.read_text("MSX1Scan.txt"), scan_line(known_crc_at(24), "t")) << scanned.out;
}

// A loose known image "a.rom" fills the image buffer; then "b.rar" holds an empty "x.rom" and
// an unknown image "X.ROM". Extracting "X.ROM" by name finds the empty "x.rom" first: no byte
// comes out, so "X.ROM" is judged as 16,384 zeros (no cartridge), and never as the loose
// image's bytes that the image buffer held before.
TEST(RarDamagedMembers, AMemberNamedLikeAnEarlierEmptyOneIsNotTakenForStaleBytes)
{
    auto known = make_known_image(25);
    auto unknown = make_image(16384, 77);
    Bytes archive = make_archive({stored_entry("x.rom", {}), stored_entry("X.ROM", unknown)});
    auto collection = [&](Sandbox& box) {
        box.write("a.rom", known);
        box.write("b.rar", archive);
    };

    Sandbox scan_box;
    collection(scan_box);
    auto scanned = scan_box.run({"scan"});
    EXPECT_EQ(scan_box.read_text("MSX1Scan.txt"), scan_line(known_crc_at(25), "a")) << scanned.out;
    EXPECT_TRUE(holds(scanned.out, "NOT in MSX1 Format --> b.rar\n")) << scanned.out;

    Sandbox list_box;
    collection(list_box);
    auto listed = list_box.run({"list"});
    EXPECT_TRUE(holds(list_box.read_text("MSX1Have.txt"), known_name_at(25))) << listed.out;
    EXPECT_FALSE(list_box.exists("MSX1DupesL.txt") && holds(list_box.read_text("MSX1DupesL.txt"), known_name_at(25)))
        << listed.out;

    Sandbox rename_box;
    collection(rename_box);
    auto before = rename_box.tree();
    auto renamed = rename_box.run({"rename"});
    EXPECT_TRUE(rename_box.exists("MSX1Ren/" + known_name_at(25) + ".rom")) << renamed.out;
    EXPECT_TRUE(rename_box.exists("b.rar")) << renamed.out;
    EXPECT_FALSE(rename_box.exists("MSX1Ren/" + known_name_at(25) + ".rar")) << renamed.out;
    EXPECT_FALSE(rename_box.exists("MSX1Dupes")) << renamed.out;
    EXPECT_TRUE(nothing_lost(before, rename_box.tree()));
}

}  // namespace

// RAR members that extract to fewer bytes than their headers state, end to end: each is
// logged as an unpacking error and still identified with its header's size, the bytes it
// did not yield being zeros.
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


// A stored CRC the table does not know, so that every run extracts the member.
constexpr uint32_t UNKNOWN_STORED_CRC = 0x22222222;

// A known image whose last 4,096 bytes are zeros, as padded cartridge dumps end, stored
// without them: the member yields 28,672 of its stated 32,768 bytes, and the zeros that
// take the missing bytes' place make it the known image again.
TEST(RarShortMembers, AStoredMemberShortOfItsZeroTailIsTheKnownImage)
{
    constexpr size_t SIZE = 32768;
    constexpr size_t TAIL = 4096;
    Bytes image = make_image(SIZE, 31);
    std::fill(image.end() - TAIL, image.end(), uint8_t{0});
    forge_crc(image, 16, known_crc_at(31));
    TestEntry entry = stored_entry("game.rom", Bytes(image.begin(), image.end() - TAIL));
    entry.unpacked_size = SIZE;
    entry.crc = UNKNOWN_STORED_CRC;
    Bytes archive = make_archive({entry});

    Sandbox scan_box;
    scan_box.write("t.rar", archive);
    auto scanned = scan_box.run({"scan"});
    EXPECT_EQ(scan_box.read_text("Zarn_RAR.txt"), "unrar: error unpacking t.rar\n");
    EXPECT_EQ(scan_box.read_text("MSX1Scan.txt"), scan_line(known_crc_at(31), "t")) << scanned.out;

    Sandbox list_box;
    list_box.write("t.rar", archive);
    auto listed = list_box.run({"list"});
    EXPECT_TRUE(holds(list_box.read_text("MSX1Have.txt"), known_name_at(31))) << listed.out;

    Sandbox rename_box;
    rename_box.write("t.rar", archive);
    auto before = rename_box.tree();
    auto renamed = rename_box.run({"rename"});
    EXPECT_TRUE(rename_box.exists("MSX1Ren/" + known_name_at(31) + ".rar")) << renamed.out;
    EXPECT_TRUE(nothing_lost(before, rename_box.tree()));
}

// A compressed member whose last match runs past its header's size: the decoder keeps none
// of the bytes that would overflow, yet the member is judged at its stated size, not as an
// image of the few bytes (here none) that came out.
TEST(RarShortMembers, ACompressedMemberWhoseLastMatchRunsPastItsSizeKeepsThatSize)
{
    constexpr uint32_t STATED = 16384 + 100;
    Bytes content = make_image(16384, 32);
    content.insert(content.end(), content.begin(), content.begin() + 250);  // one long match
    rar_test::Compressor state;
    TestEntry entry;
    entry.name = "game.rom";
    entry.packed = rar_test::compress_entry(state, content, {}, {});
    entry.unpacked_size = STATED;
    entry.crc = UNKNOWN_STORED_CRC;

    Sandbox box;
    box.write("t.rar", make_archive({entry}));
    auto scanned = box.run({"scan", "--report", "r.csv"});
    EXPECT_EQ(box.read_text("Zarn_RAR.txt"), "unrar: error unpacking t.rar\n");
    EXPECT_FALSE(holds(scanned.out, "Unrecognized image size")) << scanned.out;
    // Zeros carry no cartridge header.
    EXPECT_TRUE(holds(scanned.out, "NOT in MSX1 Format --> t.rar\n")) << scanned.out;
    EXPECT_TRUE(holds(box.read_text("r.csv"), "t.rar,game.rom," + std::to_string(STATED) + ",")) << box.read_text("r.csv");
}

}  // namespace

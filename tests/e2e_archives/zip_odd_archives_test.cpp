// ZIP archives that are odd or made to hurt, end to end: entries that share one member's
// bytes, member names with zero bytes in them, and large files named .zip that hold no
// archive at all.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdlib>
#include <filesystem>

#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"
#include "support/temp_dir.h"
#include "support/text_count.h"
#include "zip_test_writer.h"

namespace {

using namespace testing_support;

std::string scan_listing(const Sandbox& box) { return box.exists("MSX1Scan.txt") ? box.read_text("MSX1Scan.txt") : ""; }

// --- Entries that share their data -----------------------------------------------------

// The published construction: as many directory entries as the end record can count, all
// pointing at one deflated 512 KiB member. Inflating it for every entry took minutes.
constexpr int SHARED_ENTRIES = 65535;

Bytes shared_data_zip(const Bytes& image)
{
    TestArchive archive;
    archive.members = {deflated("game.rom", image)};
    archive.central_order.assign(SHARED_ENTRIES, 0);
    return build_zip(archive);
}

Bytes large_image(uint32_t seed)
{
    // Compressible, as real images are, so that every inflate does real work.
    Bytes image = make_image(512 * 1024, seed);
    for (size_t i = 0; i < image.size(); ++i) {
        if (i % 7 != 0 && i >= 32) {
            image[i] = static_cast<uint8_t>(i / 4096);
        }
    }
    return image;
}

TEST(ZipSharedData, EntriesThatShareOneMemberAreSkippedAfterTheFirst)
{
    const std::string skipped = "Overlapping member game.rom in bomb.zip ... skipping\n";
    {
        // An image the table does not know: scan and list runs both read it, once.
        Bytes image = large_image(3);
        Sandbox box;
        box.write("bomb.zip", shared_data_zip(image));
        box.write("next.rom", make_image(16384, 4));
        auto scan = box.run({"scan"});
        ASSERT_EQ(scan.exit_code, 0);
        EXPECT_EQ(count_of(scan.out, skipped), static_cast<size_t>(SHARED_ENTRIES - 1));
        EXPECT_EQ(scan_listing(box), scan_line(crc32_of(image), "bomb") + scan_line(crc32_of(make_image(16384, 4)), "next"));
        auto list = box.run({"list"});
        ASSERT_EQ(list.exit_code, 0);
        EXPECT_EQ(count_of(list.out, skipped), static_cast<size_t>(SHARED_ENTRIES - 1));
        EXPECT_FALSE(box.exists("Zarn_ZIP.txt"));
    }
    {
        // A known image: listed once, and the archive holds one image for a rename run.
        Bytes image = large_image(5);
        forge_crc(image, 16, known_crc_at(7));
        Sandbox box;
        box.write("bomb.zip", shared_data_zip(image));
        auto list = box.run({"list"});
        ASSERT_EQ(list.exit_code, 0);
        EXPECT_EQ(count_of(box.read_text("MSX1Have.txt"), known_name_at(7) + "\n"), 1u);
        auto before = box.tree();
        auto rename = box.run({"rename"});
        ASSERT_EQ(rename.exit_code, 0);
        EXPECT_EQ(count_of(rename.out, skipped), static_cast<size_t>(SHARED_ENTRIES - 1));
        EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(7) + ".zip")) << rename.out.substr(0, 2000);
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

TEST(ZipSharedData, ArchivesInAnyOrderWithGapsAndDescriptorsAreUnchanged)
{
    TestArchive archive;
    archive.members = {deflated("a.rom", make_known_image(1)), stored("b.rom", make_known_image(2)),
                       deflated("readme.txt", make_image(3000, 9)), deflated("c.rom", make_known_image(3))};
    archive.members[0].gap_after = Bytes(100, 'g');
    archive.members[1].data_descriptor = true;
    archive.members[2].gap_after = Bytes(3, 'g');
    archive.members[3].data_descriptor = true;
    archive.central_order = {3, 0, 2, 1};
    Sandbox box;
    box.write("pack.zip", build_zip(archive));
    auto scan = box.run({"scan"});
    EXPECT_EQ(scan_listing(box),
              scan_line(known_crc_at(3), "pack") + scan_line(known_crc_at(1), "pack") + scan_line(known_crc_at(2), "pack"));
    auto list = box.run({"list"});
    for (int index : {1, 2, 3}) {
        EXPECT_NE(box.read_text("MSX1Have.txt").find(known_name_at(index) + "\n"), std::string::npos) << index;
    }
    EXPECT_EQ(scan.out.find("Overlapping"), std::string::npos) << scan.out;
    EXPECT_EQ(list.out.find("Overlapping"), std::string::npos) << list.out;
}

TEST(ZipSharedData, ADebianZipStreamWithDataDescriptorsIsUnchanged)
{
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Debian's zip is not installed";
    }
    // Written to a pipe, zip cannot seek back and follows every member with a descriptor.
    Sandbox box;
    std::filesystem::path source = box.root() / "source";
    write_file(source / "a.rom", make_known_image(4));
    write_file(source / "b.rom", make_known_image(5, 32768, 2));
    std::string command = "cd '" + source.string() + "' && zip -q - a.rom b.rom | cat > '" +
                          (box.collection() / "pack.zip").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto scan = box.run({"scan"});
    EXPECT_EQ(scan_listing(box), scan_line(known_crc_at(4), "pack") + scan_line(known_crc_at(5), "pack"));
    EXPECT_EQ(scan.out.find("Overlapping"), std::string::npos) << scan.out;
}

// --- Names with zero bytes -------------------------------------------------------------

TEST(ZipMemberNames, ANameEndsAtItsFirstZeroByte)
{
    struct Case {
        const char* label;
        std::vector<TestMember> members;
        bool image_seen;     // the scan lists the known image
        bool renamed;        // a rename run gives the archive the image's name
        std::string message; // a line the rename run prints
    };
    const Bytes image = make_known_image(8);
    const Case cases[] = {
        {"terminator counted in the name", {deflated(std::string("game.rom\0", 9), image)}, true, true, ""},
        {"bytes hidden behind a zero", {deflated(std::string("game.rom\0.txt", 13), image)}, true, true, ""},
        {"empty name text", {deflated(std::string("\0game.rom", 9), image)}, false, false,
         "NO MSX1 ROMS found in x.zip\n"},
        {"program beside an image",
         {deflated("game.rom", image), deflated(std::string("emu.exe\0", 8), make_image(9000, 3))}, true, false,
         "Please don't rename emulator distros ... skipping x.zip\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestArchive archive;
        archive.members = c.members;
        Sandbox box;
        box.write("x.zip", build_zip(archive));
        box.run({"scan"});
        EXPECT_EQ(scan_listing(box), c.image_seen ? scan_line(known_crc_at(8), "x") : "");

        auto before = box.tree();
        auto rename = box.run({"rename"});
        EXPECT_EQ(box.exists("MSX1Ren/" + known_name_at(8) + ".zip"), c.renamed) << rename.out;
        EXPECT_EQ(box.exists("x.zip"), !c.renamed);
        if (!c.message.empty()) {
            EXPECT_NE(rename.out.find(c.message), std::string::npos) << rename.out;
        }
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

// --- Files without an end record ---------------------------------------------------------

TEST(ZipEndRecordSearch, ALargeFileWithoutAnArchiveIsRefusedInLittleMemory)
{
    // A sparse 300 MB file, as a download cut short and named .zip would be.
    Sandbox box;
    box.write("x.zip", std::string(1000, 'x'));
    std::filesystem::resize_file(box.collection() / "x.zip", 300u << 20);
    box.write("b.rom", make_known_image(6));
    auto result = box.run({"list"});
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("Error in zipfile x.zip\nThe zipfile seems to be corrupt, please check it\n"
                              "x.zip is not a ZIP file\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(box.read_text("Zarn_ZIP.txt"), "Error in zipfile x.zip: Reading ECD\n");
    EXPECT_NE(box.read_text("MSX1Have.txt").find(known_name_at(6) + "\n"), std::string::npos);

#ifndef _WIN32
    // The program is this test's only child: its peak memory stayed far below the file
    // (POSIX tells a child's peak; Windows does not keep it after the child has ended).
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak resident KiB";
#endif
}

}  // namespace

// The cases ZIP, RAR, gzip and 7z files share, end to end: one table per case, one named row per
// kind of container (the label is printed with a row's failures). What only one kind does
// stays in that kind's own file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "container_writers.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"

namespace {

using namespace testing_support;

PackedMember member(const std::string& name, const std::vector<uint8_t>& data) { return {name, data, {}, {}}; }

TEST(ContainerCases, AStatedSizeOutsideTheImageWindowIsNeverRead)
{
    struct Row {
        const char* label;
        ContainerKind kind;
        const char* file;
        uint32_t stated_size;
        std::optional<uint32_t> stated_crc;
        const char* told;         // what the scan run says; "" = it does not name the file
        const char* unwritten;    // the kind's error log, which no read means no line in; or ""
    };
    const std::vector<Row> rows = {
        {"zip", ContainerKind::ZIP, "x.zip", 0x7FFFFFFF, 0x11111111, "Unrecognized image size in x.zip\n", "Zarn_ZIP.txt"},
        {"rar", ContainerKind::RAR, "b.rar", 0x40000000, 0x33333333, "Unrecognized image size in b.rar\n", "Zarn_RAR.txt"},
        // A gzip trailer's size is one past the window: the file is passed over in silence.
        {"gzip", ContainerKind::GZIP, "over.gz", 524289, std::nullopt, "", ""},
        {"7z", ContainerKind::SEVENZIP, "x.7z", 0x7FFFFFFF, 0x11111111, "Unrecognized image size in x.7z\n", "Zarn_7Z.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (!kind_available(row.kind)) {
            continue;
        }
        Sandbox box;
        PackedMember big = member("big.rom", make_image(16384, 4));
        big.stated_size = row.stated_size;
        big.stated_crc = row.stated_crc;
        box.write(row.file, pack_members(row.kind, {big}));
        auto result = box.run({"scan"});
        if (*row.told != '\0') {
            EXPECT_NE(result.out.find(row.told), std::string::npos) << result.out;
        } else {
            EXPECT_EQ(result.out.find(row.file), std::string::npos) << result.out;
        }
        if (*row.unwritten != '\0') {
            EXPECT_FALSE(box.exists(row.unwritten)) << "nothing was unpacked, so nothing failed";
        }
    }
}

TEST(ContainerCases, AFileThatIsNotAnArchiveOfItsKindIsTold)
{
    struct Row {
        const char* label;
        ContainerKind kind;
        const char* file;
        std::string bytes;
        const char* mode;
        const char* told;
        const char* log;       // the kind's error log, or "" when the row does not look
        const char* logged;    // what that log then holds
    };
    const std::vector<Row> rows = {
        {"zip", ContainerKind::ZIP, "fake.zip", std::string(100, 'x'), "list",
         "Error in zipfile fake.zip\nThe zipfile seems to be corrupt, please check it\nfake.zip is not a ZIP file\n",
         "Zarn_ZIP.txt", "Error in zipfile fake.zip: Reading ECD\n"},
        {"rar", ContainerKind::RAR, "fake.rar", std::string(64, 'r'), "list", "fake.rar is not a RAR file\n", "", ""},
        {"gzip", ContainerKind::GZIP, "fake.gz", std::string(50, 'q'), "scan", "fake.gz is not a GZ file\n", "", ""},
        {"7z", ContainerKind::SEVENZIP, "FAKE.7Z", std::string(100, 'x'), "list",
         "Error in 7z file FAKE.7Z\nThe 7z file seems to be corrupt, please check it\nFAKE.7Z is not a 7z file\n",
         "Zarn_7Z.txt", "Error in 7z file FAKE.7Z: Signature\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (!kind_available(row.kind)) {
            continue;
        }
        Sandbox box;
        box.write(row.file, row.bytes);
        auto result = box.run({row.mode});
        EXPECT_NE(result.out.find(row.told), std::string::npos) << result.out;
        if (*row.log != '\0') {
            EXPECT_EQ(box.read_text(row.log), row.logged);
        }
    }
}

TEST(ContainerCases, EmptyMembersAndFoldersAreNotImages)
{
    // Empty members (and a ZIP's folder) listed before the one image must not keep the
    // archive from taking the image's name.
    struct Row {
        const char* label;
        ContainerKind kind;
        const char* file;
        std::vector<PackedMember> empties;
        int known;  // the table entry of the one image
    };
    const std::vector<Row> rows = {
        {"zip", ContainerKind::ZIP, "x.zip", {member("empty.rom", {}), member("dir/", {})}, 5},
        {"rar", ContainerKind::RAR, "x.rar", {member("empty.rom", {})}, 2},
        {"7z", ContainerKind::SEVENZIP, "x.7z", {member("a_empty.rom", {}), member("a_dir/", {})}, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (!kind_available(row.kind)) {
            continue;
        }
        Sandbox box;
        std::vector<PackedMember> members = row.empties;
        members.push_back(member("game.rom", make_known_image(row.known)));
        box.write(row.file, pack_members(row.kind, members));
        auto before = box.tree();
        auto result = box.run({"rename"});
        std::string extension = std::string(row.file).substr(std::string(row.file).rfind('.'));
        EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(row.known) + extension)) << result.out;
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

TEST(ContainerCases, ListAndScanSeeEveryMemberUnderTheArchiveNameRenameSkipsSeveral)
{
    struct Row {
        const char* label;
        ContainerKind kind;
        const char* file;
        std::vector<int> known;  // table entries of the known members, in order
        uint32_t unknown_seed;   // one unknown image follows them
    };
    const std::vector<Row> rows = {
        {"zip", ContainerKind::ZIP, "pack.zip", {1, 2}, 9},
        {"rar", ContainerKind::RAR, "two.rar", {1}, 3},
        {"7z", ContainerKind::SEVENZIP, "pack.7z", {1, 2}, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (!kind_available(row.kind)) {
            continue;
        }
        Sandbox box;
        std::string file = row.file;
        std::string stem = file.substr(0, file.rfind('.'));
        std::vector<PackedMember> members;
        std::string listing;
        for (int entry : row.known) {
            members.push_back(member("k" + std::to_string(entry) + ".rom", make_known_image(entry)));
            listing += scan_line(known_crc_at(entry), stem);
        }
        auto unknown = make_image(16384, row.unknown_seed);
        members.push_back(member("u.rom", unknown));
        listing += scan_line(crc32_of(unknown), stem);
        box.write(file, pack_members(row.kind, members));

        auto before = box.tree();
        auto renamed = box.run({"rename"});
        EXPECT_NE(renamed.out.find("Multiple ROMS found in " + file + " ... skipping\n"), std::string::npos)
            << renamed.out;
        EXPECT_TRUE(box.exists(file));
        EXPECT_TRUE(nothing_lost(before, box.tree()));
        box.run({"list"});
        std::string have = box.read_text("MSX1Have.txt");
        for (int entry : row.known) {
            EXPECT_NE(have.find(known_name_at(entry) + "\n"), std::string::npos) << have;
        }
        box.run({"scan"});
        EXPECT_EQ(box.read_text("MSX1Scan.txt"), listing);
    }
}

}  // namespace

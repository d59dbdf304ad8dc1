// The database and the Have list, which the next run reads back, are replaced whole or not
// at all: a run whose writes fail (here past a file size limit, as on a full disk or past
// a quota) says so, exits 1 and leaves the earlier state byte for byte; a run that can
// write replaces both; names beside them that are taken stay untouched; nothing of the new
// files is ever left behind; and a dry run leaves the state as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/images.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"
#include "support/text_count.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr int FIRST = 3;
constexpr int SECOND = 4;
constexpr int ADDED = 5;


// Every name below `dir` that a rewrite of a state file made for its new contents.
std::vector<std::string> new_files_left(const fs::path& dir)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (holds(entry.path().filename().string(), ".zarn-new-")) {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

// The collection less the lists the program writes at its top ("MSX1Have.txt" and the
// like), which every run rewrites: what the nothing-lost rule holds for.
std::vector<TreeFile> users_files(const Sandbox& box)
{
    std::vector<TreeFile> files = box.tree();
    std::erase_if(files, [](const TreeFile& file) {
        return file.path.find('/') == std::string::npos && file.path.starts_with("MSX1") && file.path.ends_with(".txt");
    });
    return files;
}

struct EarlierState {
    std::string database;
    std::string have_list;
};

// A collection of two known images, recorded by a first list run; a third is added
// afterwards, so that every later run that writes the state changes it.
EarlierState record_two_images_then_add_one(Sandbox& box)
{
    box.write("first.rom", make_known_image(FIRST));
    box.write("second.rom", make_known_image(SECOND));
    auto first_run = box.run({"list"});
    EXPECT_EQ(first_run.exit_code, 0) << first_run.out;
    box.write("added.rom", make_known_image(ADDED));
    return {box.read_program_file("ZarnMSX1.db"), box.read("MSX1Have.txt")};
}

// A database record: the CRC-32, big-endian.
std::string crc_record(uint32_t crc)
{
    return {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16), static_cast<char>(crc >> 8),
            static_cast<char>(crc)};
}

std::string database_path(const Sandbox& box) { return (box.program_dir() / "ZarnMSX1.db").string(); }

struct LimitCase {
    const char* what;
    uint64_t most_bytes;
    bool database_written;  // the limit lets the new database (8 + 3 * 4 bytes) through
};

// The Have list's summary line alone is longer than either limit.
const LimitCase LIMITS[] = {
    {"neither fits", 12, false},
    {"the database fits, the Have list does not", 40, true},
};

TEST(StateFiles, AFailedWriteKeepsTheEarlierStateByteForByte)
{
    ZARN_POSIX_ONLY("a file size limit (RLIMIT_FSIZE)");
    for (const auto& c : LIMITS) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        EarlierState earlier = record_two_images_then_add_one(box);
        auto images = users_files(box);
        auto result = box.run_with_file_size_limit({"list"}, c.most_bytes);
        EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
        EXPECT_EQ(holds(result.out, "Cannot write " + database_path(box) + "\n"), !c.database_written) << result.out;
        EXPECT_EQ(box.read("MSX1Have.txt"), earlier.have_list);
        if (c.database_written) {
            EXPECT_EQ(box.read_program_file("ZarnMSX1.db"), earlier.database + crc_record(known_crc_at(ADDED)));
        } else {
            EXPECT_EQ(box.read_program_file("ZarnMSX1.db"), earlier.database);
        }
        EXPECT_TRUE(new_files_left(box.root()).empty());
        EXPECT_TRUE(nothing_lost(images, box.tree()));
    }
}

TEST(StateFiles, ARunThatCanWriteReplacesBothAndLeavesTakenNamesAlone)
{
    for (const char* mode : {"list", "rename"}) {
        SCOPED_TRACE(mode);
        Sandbox box;
        EarlierState earlier = record_two_images_then_add_one(box);
        // Left by a run that was stopped while writing: cleared before this run writes.
        box.write("MSX1Have.txt.zarn-new-0", std::string("a killed run's Have list"));
        box.write_program_file("ZarnMSX1.db.zarn-new-0", "a killed run's database");
        // The user's own, of names this program never makes: never touched.
        box.write("MSX1Have.txt.zarn-new-0x", std::string("a user's file"));
        box.write_program_file("notes.db.zarn-new-0", "another user's file");
        auto before = users_files(box);
        auto result = box.run({mode});
        EXPECT_EQ(result.exit_code, 0) << result.out;
        EXPECT_EQ(box.read_program_file("ZarnMSX1.db"), earlier.database + crc_record(known_crc_at(ADDED)))
            << "the added image's record after the earlier two, in table order";
        EXPECT_TRUE(holds(box.read_text("MSX1Have.txt"), "\n" + known_name_at(ADDED) + "\n"));
        EXPECT_FALSE(box.exists("MSX1Have.txt.zarn-new-0"));
        EXPECT_FALSE(box.program_file_exists("ZarnMSX1.db.zarn-new-0"));
        EXPECT_EQ(box.read("MSX1Have.txt.zarn-new-0x"), "a user's file");
        EXPECT_EQ(box.read_program_file("notes.db.zarn-new-0"), "another user's file");
        EXPECT_EQ(new_files_left(box.root()).size(), 2u) << "only the user's two";
        std::erase_if(before, [](const TreeFile& file) { return file.path.ends_with(".zarn-new-0"); });
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

TEST(StateFiles, ADryRunLeavesTheStateAsItWas)
{
    for (const char* mode : {"list", "rename", "inplace"}) {
        SCOPED_TRACE(mode);
        Sandbox box;
        EarlierState earlier = record_two_images_then_add_one(box);
        auto before = box.tree();
        auto result = box.run({mode, "--dry-run"});
        EXPECT_EQ(result.exit_code, 0) << result.out;
        EXPECT_EQ(box.read_program_file("ZarnMSX1.db"), earlier.database);
        EXPECT_EQ(box.tree(), before);
        EXPECT_TRUE(new_files_left(box.root()).empty());
    }
}

}  // namespace

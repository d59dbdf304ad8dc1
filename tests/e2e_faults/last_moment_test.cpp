// Moves that meet trouble at the last moment. The rename step does not look before it
// moves: the move itself must refuse a target that exists, also one that appeared after
// the target was chosen, on every road the file-system layer may take. And a copy to
// another file system that fails part-way must leave the source and no partial copy.
//
// These runs are made in this process (the walk and the rename step as the driver calls
// them), because the test hooks of the file-system layer live in the process that moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/command_line.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "e2e_faults/other_device.h"
#include "platform/file_system.h"
#include "platform/file_system_testing.h"
#include "romdata/known_rom_table.h"
#include "scan/walk.h"
#include "support/images.h"
#include "support/platform_forms.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using fault_test::OtherDeviceFolder;
using testing_support::native_path;

constexpr int ENTRY = 3;
const std::string INTRUDER = "made by someone else at the last moment";

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Folders {
    TempDir temp{"zarn-last-moment"};
    fs::path collection = temp.path() / "collection";
    fs::path program = temp.path() / "program";
    Folders()
    {
        fs::create_directories(collection);
        fs::create_directories(program);
    }
};

// One run's walks over `collection` as the driver makes them; answers what they printed.
std::string walk_in_process(const Folders& folders, const std::string& mode, RunSettings& rs)
{
    const char* argv[] = {"ZarnMSX1", mode.c_str()};
    EXPECT_TRUE(parse_options(rs, 2, argv));
    std::string saved;
    platform::get_current_directory(saved);
    rs.start_dir = folders.collection.string();
    rs.program_dir = folders.program.string() + platform::PATH_SEPARATOR;
    parse_known_crcs(rs);
    ensure_rom_buffer(rs, 0x90000);
    platform::set_current_directory(rs.start_dir);
    ::testing::internal::CaptureStdout();
    walk_directory(rs, ".");
    if (rs.needs_second_pass) {
        platform::set_current_directory(rs.start_dir);
        rs.second_pass = true;
        walk_directory(rs, ".");
    }
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    free_rom_buffer(rs);
    platform::set_current_directory(saved);
    return out;
}

// Every file below `dir`, links to folders followed, as relative paths.
std::vector<std::string> files_below(const fs::path& dir)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir, fs::directory_options::follow_directory_symlink)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(dir).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Where "MSX1Ren" leads for the roads across file systems: on POSIX a link to a folder on
// another file system; on Windows (wine makes no directory links) the collection's own
// folder, with the moves sent down the copy road by the hook that pretends the volumes
// differ.
struct OverThere {
    std::unique_ptr<OtherDeviceFolder> other;
    fs::path path;
    std::string unusable;  // why there is no such place here
};

OverThere prepare_other_device(const Folders& folders)
{
    OverThere there;
#ifdef _WIN32
    there.path = folders.collection / "MSX1Ren";
    platform::testing::pretend_other_volume(true);
#else
    there.other = std::make_unique<OtherDeviceFolder>(folders.temp.path());
    there.unusable = there.other->unusable();
    if (there.unusable.empty()) {
        there.path = there.other->path();
        fs::create_directory_symlink(there.path, folders.collection / "MSX1Ren");
    }
#endif
    return there;
}

bool empty_or_missing(const fs::path& dir) { return !fs::exists(dir) || fs::is_empty(dir); }

struct Road {
    const char* name;
    const char* mode;
    bool rename_flag_refused;
    bool no_hard_links;
    bool other_device;  // "MSX1Ren" links to another file system
};

const Road ROADS[] = {
    {"rename without replacing", "rename", false, false, false},
    {"link, then unlink", "rename", true, false, false},
    {"exclusive placeholder", "rename", true, true, false},
    {"copy to another file system", "rename", false, false, true},
    {"inplace, parked and tried again", "inplace", false, false, false},
    {"inplace on a file system without hard links", "inplace", true, true, false},
};

TEST(LastMoment, ATargetThatAppearsJustBeforeTheMoveIsNeverReplaced)
{
    for (const Road& road : ROADS) {
        SCOPED_TRACE(road.name);
        Folders folders;
        OverThere there;
        if (road.other_device) {
            there = prepare_other_device(folders);
            if (!there.unusable.empty()) {
                std::printf("[ skipped  ] %s: %s\n", road.name, there.unusable.c_str());
                continue;
            }
        }
        auto image = make_known_image(ENTRY);
        write_file(folders.collection / "a.rom", image);
        std::string name = known_name_at(ENTRY) + ".rom";
        bool inplace = std::string(road.mode) == "inplace";
        std::string target = inplace ? name : "MSX1Ren/" + name;

        platform::testing::pretend_rename_flag_refused(road.rename_flag_refused);
        platform::testing::pretend_no_hard_links(road.no_hard_links);
        // Relative to the collection, which is the current directory while the walk moves.
        platform::testing::create_before_next_move(target, INTRUDER);
        RunSettings rs;
        std::string out = walk_in_process(folders, road.mode, rs);
        platform::testing::reset_move_hooks();

        EXPECT_TRUE(read_file(folders.collection / target) == INTRUDER) << out;
        EXPECT_TRUE(read_file(folders.collection / "MSX1Dupes" / name) == text(image)) << out;
        std::vector<std::string> expected = {"MSX1Dupes/" + name, target};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files_below(folders.collection), expected) << "no source, parked file or placeholder left";
        std::string original = inplace ? "{Zarn}" + name : "a.rom";
        std::string shown = native_path(inplace ? "./" + name : target);
        EXPECT_NE(out.find("File " + shown + " already exists (Original: " + original + ")\n"), std::string::npos) << out;
        EXPECT_EQ(rs.have_count[ENTRY], 1) << "counted once";
    }
}

TEST(LastMoment, ACopyThatFailsPartWayLeavesTheSourceAndNoPartialCopy)
{
    auto image = make_known_image(ENTRY, 32768);
    for (int64_t written : {int64_t{0}, int64_t{5000}, static_cast<int64_t>(image.size()) - 1}) {
        SCOPED_TRACE("failing after " + std::to_string(written) + " bytes");
        Folders folders;
        OverThere there = prepare_other_device(folders);
        if (!there.unusable.empty()) {
            GTEST_SKIP() << there.unusable;
        }
        write_file(folders.collection / "a.rom", image);

        platform::testing::set_copy_failure_after(written);
        RunSettings failing;
        walk_in_process(folders, "rename", failing);
        platform::testing::reset_move_hooks();
        EXPECT_TRUE(read_file(folders.collection / "a.rom") == text(image));
        EXPECT_TRUE(empty_or_missing(there.path)) << "the partial copy is removed";
        EXPECT_EQ(failing.have_count[ENTRY], 1) << "a move that failed for another reason still counts";

        // Once the copy can complete, the source goes, and only then.
        RunSettings working;
        platform::testing::pretend_other_volume(true);  // no effect on POSIX, where the link does it
        walk_in_process(folders, "rename", working);
        platform::testing::reset_move_hooks();
        EXPECT_FALSE(fs::exists(folders.collection / "a.rom"));
        EXPECT_TRUE(read_file(there.path / (known_name_at(ENTRY) + ".rom")) == text(image));
    }
}

}  // namespace

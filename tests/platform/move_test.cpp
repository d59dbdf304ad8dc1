// Moves on ext4 (/tmp) and across to tmpfs (/dev/shm), over every road: the hooks make
// this file system answer as one without RENAME_NOREPLACE or without hard links would.
#include "folder_fixture.h"
#include "platform/file_system.h"
#include "platform/file_system_testing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::MoveResult;
using platform::testing::MoveRoad;
using platform_test::name_exists;
using platform_test::names_in;
using platform_test::pattern_bytes;
using platform_test::read_file;
using platform_test::ScratchFolder;
using platform_test::write_file;

// A cross-device case needs this folder to exist and to lie on another device than /tmp; where
// either fails, the case is skipped, not failed.
const char* CROSS_DEVICE_BASE = "/dev/shm";

// One parameter row. The two pretend flags shut roads off, `cross_device` picks where the target
// folder lies, and `expected` is the road a successful move must report. A refused move reports
// NONE whatever the row says.
struct Road {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as gtest demands.
    const char* name;
    bool rename_flag_refused;  // pretend renameat2 answered EINVAL
    bool no_hard_links;        // pretend link answered EPERM
    bool cross_device;         // target on tmpfs
    MoveRoad expected;
};

// Each row takes away one more means than the row before, so the move has to fall back one road
// further: with nothing refused it renames, without the flag it links, without flag and links it
// uses the placeholder.
const Road SAME_DEVICE_ROADS[] = {
    {"noreplace_rename", false, false, false, MoveRoad::NOREPLACE_RENAME},
    {"link_then_unlink", true, false, false, MoveRoad::LINK_THEN_UNLINK},
    {"placeholder", true, true, false, MoveRoad::PLACEHOLDER},
};

// EXDEV met by each road in turn ends in the copy.
const Road CROSS_DEVICE_ROADS[] = {
    {"copy", false, false, true, MoveRoad::CROSS_DEVICE_COPY},
    {"copy_from_link_road", true, false, true, MoveRoad::CROSS_DEVICE_COPY},
    {"copy_from_placeholder_road", true, true, true, MoveRoad::CROSS_DEVICE_COPY},
};

// Holds one source and one target folder per test and sets the hooks from the row. Tests name
// files through `from` and `to`, so the same body runs unchanged on one device or across two.
class MoveRoads : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        const Road& road = GetParam();
        if (road.cross_device) {
            // The existence check comes first, so the devices are compared only when there is a
            // folder to compare. A skip in SetUp also keeps the test body from running, which
            // matters because both folder pointers are still null here.
            if (!name_exists(CROSS_DEVICE_BASE)
                || platform_test::same_device("/tmp", CROSS_DEVICE_BASE)) {
                GTEST_SKIP() << "needs " << CROSS_DEVICE_BASE << " on another file system than /tmp";
            }
        }
        source_ = std::make_unique<ScratchFolder>("/tmp");
        // On one device the target is still a folder of its own, so a test can list each side
        // separately and see on which one something was left.
        target_ = std::make_unique<ScratchFolder>(road.cross_device ? CROSS_DEVICE_BASE : "/tmp");
        // Reset first, then set: the two calls below must have the last word on which roads are
        // open.
        platform::testing::reset_move_hooks();
        platform::testing::pretend_rename_flag_refused(road.rename_flag_refused);
        platform::testing::pretend_no_hard_links(road.no_hard_links);
    }
    // The hooks are not part of the fixture and would outlive it. Without this reset the plain
    // TEST cases further down, which set no hooks themselves, could run with the refusals of the
    // last row.
    void TearDown() override { platform::testing::reset_move_hooks(); }

    std::string from(const std::string& name) const { return source_->at(name); }
    std::string to(const std::string& name) const { return target_->at(name); }

    // Pointers, because the base of the target folder is known only once SetUp has read the row.
    std::unique_ptr<ScratchFolder> source_;
    std::unique_ptr<ScratchFolder> target_;
};

// The two empty types only narrow the rows: a MoveRoads test runs for all six, a test of either
// derived type for the three of its own table.
class SameDeviceRoads : public MoveRoads {};
class CrossDeviceRoads : public MoveRoads {};

TEST_P(MoveRoads, MovesToAFreeName)
{
    const std::string bytes = pattern_bytes(200000, 1);  // more than one copy buffer
    write_file(from("game.rom"), bytes);
    EXPECT_EQ(platform::move_file(from("game.rom"), to("Zanac (1986).rom")), MoveResult::MOVED);
    EXPECT_EQ(platform::testing::last_move_road(), GetParam().expected);
    EXPECT_EQ(read_file(to("Zanac (1986).rom")), bytes);
    // An empty source and a single name in the target show more than the contents do: a source not
    // removed, or a temporary name left on either side, would appear here.
    EXPECT_TRUE(names_in(source_->path).empty());
    EXPECT_EQ(names_in(target_->path), std::set<std::string>{"Zanac (1986).rom"});
}

// Whatever stands at the target, the move refuses and both sides stay as they were: no
// placeholder, no partial copy, no temporary name left behind.
TEST_P(MoveRoads, NeverReplacesAnExistingTarget)
{
    const std::string source_bytes = pattern_bytes(70000, 2);
    // Stands in the target folder as the file that the link_to_file case points at. Its text is
    // checked after each move, so a write that went through the link would show.
    write_file(to("elsewhere"), "outside");

    // One kind of obstacle: `make` puts it at the path, `unchanged` tells afterwards whether it is
    // still the same. Both are plain function pointers, so the lambdas cannot capture, and the
    // path of the linked file is handed in as an argument.
    struct Target {
        const char* kind;
        void (*make)(const std::string& path, const std::string& elsewhere);
        bool (*unchanged)(const std::string& path);
    };
    const Target targets[] = {
        {"file", [](const std::string& p, const std::string&) { write_file(p, "existing"); },
         [](const std::string& p) { return read_file(p) == "existing"; }},
        {"empty_directory", [](const std::string& p, const std::string&) { mkdir(p.c_str(), 0755); },
         [](const std::string& p) {
             struct stat s {};
             return stat(p.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && names_in(p).empty();
         }},
        {"dangling_link", [](const std::string& p, const std::string&) { (void)!symlink("nowhere", p.c_str()); },
         [](const std::string& p) {
             // readlink writes no terminating null. The zeroed buffer with its last byte held back
             // supplies one, and 7 is the length of "nowhere". The link has to be read itself,
             // since following it leads to nothing.
             char buffer[16] = {};
             return readlink(p.c_str(), buffer, sizeof buffer - 1) == 7 && std::string(buffer) == "nowhere";
         }},
        {"link_to_file", [](const std::string& p, const std::string& e) { (void)!symlink(e.c_str(), p.c_str()); },
         [](const std::string& p) { return read_file(p) == "outside"; }},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.kind);
        // All kinds share the same two folders and nothing is cleared between rounds, so each
        // round needs names of its own, such as source_file and target_file.
        std::string source_name = std::string("source_") + target.kind;
        std::string target_name = std::string("target_") + target.kind;
        write_file(from(source_name), source_bytes);
        target.make(to(target_name), to("elsewhere"));
        // Taken after the obstacle is made and before the move, because files of earlier rounds
        // are still there: in the second round the source folder already holds two names.
        std::set<std::string> source_names = names_in(source_->path);
        std::set<std::string> target_names = names_in(target_->path);

        EXPECT_EQ(platform::move_file(from(source_name), to(target_name)), MoveResult::EXISTS);
        EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::NONE);
        EXPECT_EQ(read_file(from(source_name)), source_bytes);
        EXPECT_TRUE(target.unchanged(to(target_name)));
        EXPECT_EQ(read_file(to("elsewhere")), "outside");
        EXPECT_EQ(names_in(source_->path), source_names);
        EXPECT_EQ(names_in(target_->path), target_names);
    }
}

TEST_P(MoveRoads, MissingSourceIsOtherAndCreatesNothing)
{
    // A missing source must answer differently from a taken target, and the empty target folder
    // shows that nothing was made there before the source was found missing.
    EXPECT_EQ(platform::move_file(from("missing.rom"), to("new.rom")), MoveResult::OTHER);
    EXPECT_TRUE(names_in(target_->path).empty());
}

// Directories are not needed by the program, but a move of one must not destroy anything:
// within one file system it moves, across file systems it is refused.
TEST_P(MoveRoads, DirectoriesMoveOrStayButNeverReplace)
{
    mkdir(from("games").c_str(), 0755);
    write_file(from("games/inside.rom"), "inside");
    mkdir(to("occupied").c_str(), 0755);
    write_file(to("taken"), "taken");

    // "occupied" is an empty directory on purpose: a plain POSIX rename replaces an empty
    // directory with another directory without complaint, so this is the case that would lose it.
    EXPECT_EQ(platform::move_file(from("games"), to("occupied")), MoveResult::EXISTS);
    EXPECT_EQ(platform::move_file(from("games"), to("taken")), MoveResult::EXISTS);
    EXPECT_EQ(read_file(to("taken")), "taken");
    EXPECT_TRUE(names_in(to("occupied")).empty());
    EXPECT_EQ(names_in(target_->path), (std::set<std::string>{"occupied", "taken"}));

    // Now the target name is free, so only the device decides the outcome. The road taken is not
    // checked here.
    MoveResult result = platform::move_file(from("games"), to("moved"));
    if (GetParam().cross_device) {
        // Refused must also mean untouched: the directory still has its file, and no empty "moved"
        // was left in the target.
        EXPECT_EQ(result, MoveResult::OTHER);
        EXPECT_EQ(read_file(from("games/inside.rom")), "inside");
        EXPECT_FALSE(name_exists(to("moved")));
    } else {
        EXPECT_EQ(result, MoveResult::MOVED);
        EXPECT_EQ(read_file(to("moved/inside.rom")), "inside");
        EXPECT_FALSE(name_exists(from("games")));
    }
}

// A failed copy takes its partial file with it and leaves the source as it was.
TEST_P(CrossDeviceRoads, CopyFailingMidwayLeavesOnlyTheSource)
{
    const std::string bytes = pattern_bytes(200000, 3);
    write_file(from("game.rom"), bytes);
    // The limits run from nothing copied to one byte short of the 200000 in the file. Each is
    // spelled as int64_t because a braced list in a for loop needs one common type.
    for (int64_t fail_after : {int64_t{0}, int64_t{1}, int64_t{65536}, int64_t{199999}}) {
        SCOPED_TRACE(fail_after);
        platform::testing::set_copy_failure_after(fail_after);
        EXPECT_EQ(platform::move_file(from("game.rom"), to("copy.rom")), MoveResult::OTHER);
        EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::NONE);
        EXPECT_EQ(read_file(from("game.rom")), bytes);
        // The empty folder is also what the next round needs: "copy.rom" has to be free again, or
        // the move would answer EXISTS instead of OTHER.
        EXPECT_TRUE(names_in(target_->path).empty());
    }
    // A limit the file never reaches does no harm.
    platform::testing::set_copy_failure_after(200000);
    EXPECT_EQ(platform::move_file(from("game.rom"), to("copy.rom")), MoveResult::MOVED);
    EXPECT_EQ(read_file(to("copy.rom")), bytes);
}

// Another hard link of the file is another name: it is not replaced, and the detour over
// a temporary name leaves nothing behind. Bare names, as the program uses them.
TEST_P(SameDeviceRoads, AnotherHardLinkOfTheFileIsNotReplaced)
{
    write_file(from("a.rom"), "same file");
    // POSIX rename does nothing and reports success when both names are links to one file. A move
    // that trusted that answer would claim MOVED with "a.rom" still in place.
    ASSERT_EQ(link(from("a.rom").c_str(), from("b.rom").c_str()), 0);
    std::string start;
    ASSERT_TRUE(platform::get_current_directory(start));
    ASSERT_TRUE(platform::set_current_directory(source_->path));
    // The result is only kept here and checked after the way back, because the current directory
    // belongs to the whole process and later tests must not start in this folder.
    MoveResult result = platform::move_file("a.rom", "b.rom");
    ASSERT_TRUE(platform::set_current_directory(start));

    EXPECT_EQ(result, MoveResult::EXISTS);
    EXPECT_TRUE(platform::testing::last_move_used_temporary_name());
    EXPECT_EQ(names_in(source_->path), (std::set<std::string>{"a.rom", "b.rom"}));
    struct stat a {}, b {};
    ASSERT_EQ(stat(from("a.rom").c_str(), &a), 0);
    ASSERT_EQ(stat(from("b.rom").c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    // Same inode and a count of exactly 2: neither name was lost on the detour, and no third link
    // remains under a temporary name.
    EXPECT_EQ(a.st_nlink, 2u);
}

// On a case-sensitive file system two spellings are two files: a case-only move to a free
// spelling succeeds, and one to a taken spelling refuses without harm. Both step aside to
// a temporary name first, which must leave nothing behind.
TEST_P(SameDeviceRoads, CaseOnlyChangesOnACaseSensitiveFileSystem)
{
    write_file(from("game.rom"), "game");
    // Both ends use `from`, so the two spellings stand in the same folder. After the step aside,
    // the road reported is still the one the row expects.
    EXPECT_EQ(platform::move_file(from("game.rom"), from("GAME.ROM")), MoveResult::MOVED);
    EXPECT_TRUE(platform::testing::last_move_used_temporary_name());
    EXPECT_EQ(platform::testing::last_move_road(), GetParam().expected);
    EXPECT_EQ(names_in(source_->path), std::set<std::string>{"GAME.ROM"});
    EXPECT_EQ(read_file(from("GAME.ROM")), "game");

    // "GAME.ROM" from the first half stays in the folder, which is why the last listing has three
    // names.
    write_file(from("x.rom"), "lower");
    write_file(from("X.ROM"), "upper");
    EXPECT_EQ(platform::move_file(from("x.rom"), from("X.ROM")), MoveResult::EXISTS);
    EXPECT_TRUE(platform::testing::last_move_used_temporary_name());
    EXPECT_EQ(read_file(from("x.rom")), "lower");
    EXPECT_EQ(read_file(from("X.ROM")), "upper");
    EXPECT_EQ(names_in(source_->path), (std::set<std::string>{"GAME.ROM", "X.ROM", "x.rom"}));
}

// gtest appends the answer to the test's name, giving for example
// SameDevice/MoveRoads.MovesToAFreeName/placeholder.
std::string road_name(const ::testing::TestParamInfo<Road>& info) { return info.param.name; }

// MoveRoads is instantiated twice, so the prefixes must differ; the same prefixes may serve again
// below because they belong to other suites.
INSTANTIATE_TEST_SUITE_P(SameDevice, MoveRoads, ::testing::ValuesIn(SAME_DEVICE_ROADS), road_name);
INSTANTIATE_TEST_SUITE_P(CrossDevice, MoveRoads, ::testing::ValuesIn(CROSS_DEVICE_ROADS), road_name);
INSTANTIATE_TEST_SUITE_P(SameDevice, SameDeviceRoads, ::testing::ValuesIn(SAME_DEVICE_ROADS), road_name);
INSTANTIATE_TEST_SUITE_P(CrossDevice, CrossDeviceRoads, ::testing::ValuesIn(CROSS_DEVICE_ROADS), road_name);

TEST(MoveFile, OntoItsOwnPathChangesNothing)
{
    ScratchFolder folder;
    // The third spelling goes through "sub/..", which the system resolves only if "sub" exists.
    mkdir(folder.at("sub").c_str(), 0755);
    write_file(folder.at("a.rom"), "self");
    struct stat before {};
    ASSERT_EQ(stat(folder.at("a.rom").c_str(), &before), 0);

    // The last two spellings differ from the source as text, so comparing the strings alone would
    // not recognise them as the same path.
    for (const std::string& spelling :
         {folder.at("a.rom"), folder.path + "/./a.rom", folder.path + "/sub/../a.rom"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(platform::move_file(folder.at("a.rom"), spelling), MoveResult::MOVED);
        EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::SAME_PATH);
        EXPECT_FALSE(platform::testing::last_move_used_temporary_name());
    }
    struct stat after {};
    ASSERT_EQ(stat(folder.at("a.rom").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // A rename there and back would keep the inode but, on the usual Linux file systems, set a new
    // change time. Equal seconds and nanoseconds therefore show that the file was left alone.
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);  // not even renamed
    EXPECT_EQ(read_file(folder.at("a.rom")), "self");
    EXPECT_EQ(names_in(folder.path), (std::set<std::string>{"a.rom", "sub"}));

    // Equal paths are no shortcut to success: with no file behind them the answer is OTHER, also
    // for two empty names.
    EXPECT_EQ(platform::move_file(folder.at("gone.rom"), folder.at("gone.rom")), MoveResult::OTHER);
    EXPECT_EQ(platform::move_file("", ""), MoveResult::OTHER);
}

// The copy stands in for a rename: the file keeps its permission bits and times.
TEST(MoveFile, CrossDeviceCopyKeepsModeAndTimes)
{
    if (!name_exists(CROSS_DEVICE_BASE) || platform_test::same_device("/tmp", CROSS_DEVICE_BASE)) {
        GTEST_SKIP() << "needs " << CROSS_DEVICE_BASE << " on another file system than /tmp";
    }
    ScratchFolder source("/tmp");
    ScratchFolder target(CROSS_DEVICE_BASE);
    write_file(source.at("game.rom"), "timed");
    ASSERT_EQ(chmod(source.at("game.rom").c_str(), 0640), 0);
    // utimensat takes the access time first and the modification time second. The 456 nanoseconds
    // would be lost if only whole seconds were carried over.
    struct timespec times[2] = {{1000000000, 0}, {1000000123, 456}};
    // Has to follow write_file, since writing sets the modification time anew.
    ASSERT_EQ(utimensat(AT_FDCWD, source.at("game.rom").c_str(), times, 0), 0);

    ASSERT_EQ(platform::move_file(source.at("game.rom"), target.at("game.rom")), MoveResult::MOVED);
    struct stat moved {};
    ASSERT_EQ(stat(target.at("game.rom").c_str(), &moved), 0);
    // The mask drops the file type from st_mode and leaves the permission bits together with
    // set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(moved.st_mode & 07777, 0640u);
    EXPECT_EQ(moved.st_mtim.tv_sec, 1000000123);
    EXPECT_EQ(moved.st_mtim.tv_nsec, 456);
}

}  // namespace

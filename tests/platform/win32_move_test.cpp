// Moves of the Win32 layer, on the tests' own volume and onto a second one: never
// replacing on any road, a move onto itself, a case-only rename, the copy across volumes
// with its failures, and the error mapping.
//
// The second volume is a drive letter that scripts/test-windows maps, in wine's prefix, to
// a folder on another file system than the prefix (/dev/shm); its root is named by the
// environment variable ZARN_OTHER_VOLUME ("D:\"). Without it the cross-volume cases skip.
// Windows answers a MoveFileExA without flags across volumes with ERROR_NOT_SAME_DEVICE,
// and the layer copies; the copy road is also reached through the hook that pretends the
// volumes differ, onto both drives.
#include "folder_fixture.h"
#include "platform/file_system.h"
#include "platform/file_system_testing.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <windows.h>

namespace {

using platform::MoveResult;
using platform::testing::MoveRoad;
using platform_test::name_exists;
using platform_test::names_in;
using platform_test::pattern_bytes;
using platform_test::read_file;
using platform_test::ScratchFolder;
using platform_test::write_file;

// Gives null both when the variable is unset and when it is empty, so callers have one test for
// "no second volume". The text belongs to the environment and is not to be freed.
const char* other_volume()
{
    const char* root = std::getenv("ZARN_OTHER_VOLUME");
    return root != nullptr && *root != '\0' ? root : nullptr;
}

struct Volume {
    const char* name;
    bool other;               // the target lies on the second volume
    bool pretend_other;       // MoveFileExA is taken to answer ERROR_NOT_SAME_DEVICE
    MoveRoad road;            // NONE: whichever road the system takes
};

const Volume VOLUMES[] = {
    {"same_volume", false, false, MoveRoad::NOREPLACE_RENAME},
    {"copy_road_on_the_same_volume", false, true, MoveRoad::CROSS_DEVICE_COPY},
    {"copy_road_to_the_other_volume", true, true, MoveRoad::CROSS_DEVICE_COPY},
    // MoveFileExA without the copy flag refuses; the program's own copy runs.
    {"other_volume_by_the_systems_road", true, false, MoveRoad::CROSS_DEVICE_COPY},
};

class Win32Moves : public ::testing::TestWithParam<Volume> {
protected:
    // Skipping here ends SetUp and keeps the test body from running, but gtest still calls
    // TearDown. Both folder pointers are then null, which is why TearDown touches nothing but the
    // hooks.
    void SetUp() override
    {
        if (GetParam().other && other_volume() == nullptr) {
            GTEST_SKIP() << "needs ZARN_OTHER_VOLUME, a drive on another file system (scripts/test-windows maps one)";
        }
        source_ = std::make_unique<ScratchFolder>();
        target_ = std::make_unique<ScratchFolder>(GetParam().other ? other_volume() : platform_test::default_scratch_base());
        // The hooks are global and outlive a test, so leftovers are cleared first. The other way
        // round, the reset would wipe out the pretence just set.
        platform::testing::reset_move_hooks();
        platform::testing::pretend_other_volume(GetParam().pretend_other);
    }
    // Runs after a failed assertion too, so no hook set by a test reaches the next one.
    void TearDown() override { platform::testing::reset_move_hooks(); }

    std::string from(const std::string& name) const { return source_->at(name); }
    std::string to(const std::string& name) const { return target_->at(name); }

    // Pointers, because the folders can be made only after the skip check, when the parameter has
    // decided which volume the target goes on.
    std::unique_ptr<ScratchFolder> source_;
    std::unique_ptr<ScratchFolder> target_;
};

TEST_P(Win32Moves, MovesToAFreeNameByItsRoad)
{
    const std::string bytes = pattern_bytes(200000, 1);  // more than one copy buffer
    write_file(from("game.rom"), bytes);
    EXPECT_EQ(platform::move_file(from("game.rom"), to("Zanac (1986).rom")), MoveResult::MOVED);
    if (GetParam().road != MoveRoad::NONE) {
        // MOVED alone does not tell a rename from a copy followed by a removal. Without this check
        // a row could pass by a road it was not meant to test.
        EXPECT_EQ(platform::testing::last_move_road(), GetParam().road);
    }
    EXPECT_FALSE(name_exists(from("game.rom")));
    EXPECT_EQ(read_file(to("Zanac (1986).rom")), bytes);
    EXPECT_EQ(names_in(target_->path), std::set<std::string>{"Zanac (1986).rom"}) << "nothing else left over there";
}

// Checks the refusal and then both files: neither the source may be lost nor the target
// overwritten, whichever road was tried.
TEST_P(Win32Moves, NeverReplacesAnExistingTarget)
{
    write_file(from("mine.rom"), "mine");
    write_file(to("taken.rom"), "someone else's");
    EXPECT_EQ(platform::move_file(from("mine.rom"), to("taken.rom")), MoveResult::EXISTS);
    EXPECT_EQ(read_file(from("mine.rom")), "mine");
    EXPECT_EQ(read_file(to("taken.rom")), "someone else's");
    // A name that differs only in letter case is the same name on Windows.
    EXPECT_EQ(platform::move_file(from("mine.rom"), to("TAKEN.ROM")), MoveResult::EXISTS);
    EXPECT_EQ(read_file(to("taken.rom")), "someone else's");
    EXPECT_EQ(read_file(from("mine.rom")), "mine");
}

// The target name is still free when the test calls move_file, and the hook makes the file just
// before the move. A check made beforehand is therefore not enough; the step that creates the
// target name has to refuse by itself. A refused move leaves the last road at NONE.
TEST_P(Win32Moves, ATargetThatAppearsAtTheLastMomentIsNotReplaced)
{
    write_file(from("mine.rom"), "mine");
    platform::testing::create_before_next_move(to("late.rom"), "made at the last moment");
    EXPECT_EQ(platform::move_file(from("mine.rom"), to("late.rom")), MoveResult::EXISTS);
    EXPECT_EQ(read_file(from("mine.rom")), "mine");
    EXPECT_EQ(read_file(to("late.rom")), "made at the last moment");
    EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::NONE);
}

// The first call has no source, the second has a source but no folder to put it in. Both are
// OTHER, kept apart from EXISTS and DENIED, and the second must leave the source in place.
TEST_P(Win32Moves, AMissingSourceOrTargetFolderIsOther)
{
    EXPECT_EQ(platform::move_file(from("missing.rom"), to("x.rom")), MoveResult::OTHER);
    write_file(from("mine.rom"), "mine");
    EXPECT_EQ(platform::move_file(from("mine.rom"), to("no folder\\x.rom")), MoveResult::OTHER);
    EXPECT_EQ(read_file(from("mine.rom")), "mine");
}

// The row's name becomes the end of the test name, so it may hold only letters, digits and
// underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Volumes, Win32Moves, ::testing::ValuesIn(VOLUMES),
                         [](const auto& info) { return std::string(info.param.name); });

// All four spellings lead to the same file: sub\..\a.rom, for one, goes into sub and out again,
// which is why sub is created. The road SAME_PATH shows that the layer recognised this itself,
// with no rename or copy tried. On the copy road, removing the source afterwards would remove the
// only file.
TEST(Win32Move, AMoveOntoItselfSucceedsAndChangesNothing)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateDirectoryA(folder.at("sub").c_str(), nullptr));
    write_file(folder.at("a.rom"), "bytes");
    for (const std::string& self : {folder.at("a.rom"), folder.path + "\\.\\a.rom", folder.path + "\\sub\\..\\a.rom",
                                    folder.path + "/a.rom"}) {
        SCOPED_TRACE(self);
        EXPECT_EQ(platform::move_file(folder.at("a.rom"), self), MoveResult::MOVED);
        EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::SAME_PATH);
        EXPECT_EQ(read_file(folder.at("a.rom")), "bytes");
    }
    EXPECT_EQ(names_in(folder.path), (std::set<std::string>{"a.rom", "sub"}));
}

TEST(Win32Move, ACaseOnlyRenameChangesTheNameOfTheSameFile)
{
    ScratchFolder folder;
    write_file(folder.at("game.rom"), "bytes");
    // This first move goes to a different name. Only the second, from Game (1986).ROM to GAME
    // (1986).rom, differs in letter case alone. There the target name already exists, as the
    // source itself, and must not be answered with EXISTS.
    EXPECT_EQ(platform::move_file(folder.at("game.rom"), folder.at("Game (1986).ROM")), MoveResult::MOVED);
    EXPECT_EQ(platform::move_file(folder.at("Game (1986).ROM"), folder.at("GAME (1986).rom")), MoveResult::MOVED);
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"GAME (1986).rom"}) << "the new spelling, once";
    EXPECT_EQ(read_file(folder.at("GAME (1986).rom")), "bytes");
}

TEST(Win32Move, ACopyAcrossVolumesThatFailsPartWayLeavesTheSourceAndNoPartialCopy)
{
    if (other_volume() == nullptr) {
        GTEST_SKIP() << "needs ZARN_OTHER_VOLUME";
    }
    ScratchFolder source;
    ScratchFolder target(other_volume());
    const std::string bytes = pattern_bytes(100000, 2);
    write_file(source.at("a.rom"), bytes);
    // The copy of 100000 bytes breaks off before the first byte, early on, and one byte short of
    // the end. In each case a file may already exist at the target, and it has to go.
    for (int64_t written : {int64_t{0}, int64_t{5000}, int64_t{99999}}) {
        SCOPED_TRACE(written);
        // Both hooks are set anew in each round, because the reset at the end of the round clears
        // them together.
        platform::testing::pretend_other_volume(true);
        platform::testing::set_copy_failure_after(written);
        EXPECT_EQ(platform::move_file(source.at("a.rom"), target.at("b.rom")), MoveResult::OTHER);
        platform::testing::reset_move_hooks();
        EXPECT_EQ(read_file(source.at("a.rom")), bytes);
        EXPECT_TRUE(names_in(target.path).empty()) << "the partial copy is removed";
    }
}

// A read-only file moves across volumes as it moves on one: once, keeping the attribute.
TEST(Win32Move, AReadOnlySourceMovesAcrossVolumesOnce)
{
    if (other_volume() == nullptr) {
        GTEST_SKIP() << "needs ZARN_OTHER_VOLUME";
    }
    for (bool pretend : {true, false}) {
        SCOPED_TRACE(pretend ? "the copy road by the hook" : "the system's answer");
        ScratchFolder source;
        ScratchFolder target(other_volume());
        write_file(source.at("a.rom"), "kept");
        ASSERT_TRUE(SetFileAttributesA(source.at("a.rom").c_str(), FILE_ATTRIBUTE_READONLY));
        platform::testing::pretend_other_volume(pretend);
        MoveResult result = platform::move_file(source.at("a.rom"), target.at("b.rom"));
        platform::testing::reset_move_hooks();
        DWORD attributes = GetFileAttributesA(target.at("b.rom").c_str());
        SetFileAttributesA(source.at("a.rom").c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesA(target.at("b.rom").c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(result, MoveResult::MOVED);
        EXPECT_FALSE(name_exists(source.at("a.rom")));
        EXPECT_EQ(read_file(target.at("b.rom")), "kept");
        EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << "the copy keeps the attribute";
        EXPECT_EQ(names_in(target.path).size(), 1u) << "one copy";
    }
}

// A file another program holds open is in use, on every road, and no copy stays behind.
TEST(Win32Move, AFileHeldOpenIsInUse)
{
    struct Holder {
        const char* what;
        DWORD share;
        bool other;
    };
    for (const Holder& holder : {Holder{"no sharing", 0, false}, Holder{"shared for reading", FILE_SHARE_READ, false},
                                 Holder{"shared for reading, across volumes", FILE_SHARE_READ, true}}) {
        SCOPED_TRACE(holder.what);
        if (holder.other && other_volume() == nullptr) {
            continue;
        }
        ScratchFolder source;
        ScratchFolder target(holder.other ? other_volume() : platform_test::default_scratch_base());
        write_file(source.at("open.rom"), "held");
        HANDLE held = CreateFileA(source.at("open.rom").c_str(), GENERIC_READ, holder.share, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        platform::testing::pretend_other_volume(holder.other);
        MoveResult result = platform::move_file(source.at("open.rom"), target.at("moved.rom"));
        platform::testing::reset_move_hooks();
        CloseHandle(held);
        EXPECT_EQ(result, MoveResult::IN_USE);
        EXPECT_EQ(read_file(source.at("open.rom")), "held");
        EXPECT_TRUE(names_in(target.path).empty()) << "no copy left";
    }
}

// The directory moved in the first half is the source of the second. A rename takes a directory
// along with its contents, while the copy road handles files only and answers OTHER without making
// anything at the target.
TEST(Win32Move, ADirectoryMovesWithinAVolumeButIsNeverCopiedAcross)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateDirectoryA(folder.at("dir").c_str(), nullptr));
    EXPECT_EQ(platform::move_file(folder.at("dir"), folder.at("moved")), MoveResult::MOVED);
    EXPECT_TRUE(GetFileAttributesA(folder.at("moved").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    if (other_volume() == nullptr) {
        // A return and not a skip: the half that needs one volume has been checked, and the test
        // counts as passed.
        return;
    }
    ScratchFolder target(other_volume());
    platform::testing::pretend_other_volume(true);
    EXPECT_EQ(platform::move_file(folder.at("moved"), target.at("dir")), MoveResult::OTHER);
    platform::testing::reset_move_hooks();
    EXPECT_TRUE(names_in(target.path).empty());
    EXPECT_TRUE(GetFileAttributesA(folder.at("moved").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

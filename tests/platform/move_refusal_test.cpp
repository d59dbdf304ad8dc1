// Refusals: moves, listings and directory changes that permission bits forbid. Root passes
// every permission bit, so when the tests run as root the operation runs in a child that
// has become nobody (65534); otherwise it runs in the test itself, which the same bits stop.
#include "folder_fixture.h"
#include "platform/file_system.h"
#include "platform/file_system_testing.h"

#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::MoveResult;
using platform_test::name_exists;
using platform_test::names_in;
using platform_test::read_file;
using platform_test::ScratchFolder;
using platform_test::write_file;

const int NOBODY = 65534;
const int COULD_NOT_DROP_PRIVILEGES = 126;

// Runs `action` where permission bits hold and answers its result (0 to 125).
int run_unprivileged(const std::function<int()>& action)
{
    if (geteuid() != 0) {
        return action();
    }
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) {
            _exit(COULD_NOT_DROP_PRIVILEGES);
        }
        _exit(action());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

int move_unprivileged(const std::string& from, const std::string& to)
{
    return run_unprivileged([&] { return static_cast<int>(platform::move_file(from, to)); });
}

// A folder that the unprivileged side may change (0777) and one it may only read (0555),
// each with one file that anyone may read and write.
struct Sides {
    std::unique_ptr<ScratchFolder> root;
    std::string open;
    std::string locked;

    explicit Sides(const std::string& base) : root(std::make_unique<ScratchFolder>(base))
    {
        open = root->at("open");
        locked = root->at("locked");
        mkdir(open.c_str(), 0777);
        mkdir(locked.c_str(), 0777);
        write_file(open + "/mine.rom", "open side");
        write_file(locked + "/kept.rom", "locked side");
        chmod(open.c_str(), 0777);  // past the umask
        chmod((open + "/mine.rom").c_str(), 0666);
        chmod((locked + "/kept.rom").c_str(), 0666);
        chmod(locked.c_str(), 0555);
    }
};

struct Road {
    const char* name;
    bool rename_flag_refused;
    bool no_hard_links;
    bool cross_device;
};

const Road SAME_DEVICE_ROADS[] = {
    {"noreplace_rename", false, false, false},
    {"link_then_unlink", true, false, false},
    {"placeholder", true, true, false},
};

const Road CROSS_DEVICE_ROADS[] = {
    {"copy", false, false, true},
    {"copy_from_placeholder_road", true, true, true},
};

class MoveRefusals : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        const Road& road = GetParam();
        if (road.cross_device && (!name_exists("/dev/shm") || platform_test::same_device("/tmp", "/dev/shm"))) {
            GTEST_SKIP() << "needs /dev/shm on another file system than /tmp";
        }
        if (run_unprivileged([] { return 0; }) != 0) {
            GTEST_SKIP() << "cannot run a child as nobody";
        }
        source_ = std::make_unique<Sides>("/tmp");
        target_ = road.cross_device ? std::make_unique<Sides>("/dev/shm") : nullptr;
        platform::testing::reset_move_hooks();
        platform::testing::pretend_rename_flag_refused(road.rename_flag_refused);
        platform::testing::pretend_no_hard_links(road.no_hard_links);
    }
    void TearDown() override { platform::testing::reset_move_hooks(); }

    const Sides& target() const { return target_ ? *target_ : *source_; }

    std::unique_ptr<Sides> source_;
    std::unique_ptr<Sides> target_;
};

class SameDeviceRefusals : public MoveRefusals {};

// The source's folder forbids removing it. Every road has already made the new name when
// it finds that out (link, placeholder or full copy) and must take it away again: one
// file, under its old name.
TEST_P(MoveRefusals, SourceThatCannotLeaveItsFolder)
{
    EXPECT_EQ(move_unprivileged(source_->locked + "/kept.rom", target().open + "/new.rom"),
              static_cast<int>(MoveResult::DENIED));
    EXPECT_EQ(read_file(source_->locked + "/kept.rom"), "locked side");
    EXPECT_EQ(names_in(target().open), std::set<std::string>{"mine.rom"});
}

TEST_P(MoveRefusals, TargetFolderThatCannotTakeANewName)
{
    EXPECT_EQ(move_unprivileged(source_->open + "/mine.rom", target().locked + "/new.rom"),
              static_cast<int>(MoveResult::DENIED));
    EXPECT_EQ(read_file(source_->open + "/mine.rom"), "open side");
    EXPECT_EQ(names_in(target().locked), std::set<std::string>{"kept.rom"});
}

TEST_P(SameDeviceRefusals, RenameInsideALockedFolder)
{
    EXPECT_EQ(move_unprivileged(source_->locked + "/kept.rom", source_->locked + "/KEPT.ROM"),
              static_cast<int>(MoveResult::DENIED));
    EXPECT_EQ(move_unprivileged(source_->locked + "/kept.rom", source_->locked + "/other.rom"),
              static_cast<int>(MoveResult::DENIED));
    EXPECT_EQ(names_in(source_->locked), std::set<std::string>{"kept.rom"});
    EXPECT_EQ(read_file(source_->locked + "/kept.rom"), "locked side");
}

std::string road_name(const ::testing::TestParamInfo<Road>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(SameDevice, MoveRefusals, ::testing::ValuesIn(SAME_DEVICE_ROADS), road_name);
INSTANTIATE_TEST_SUITE_P(CrossDevice, MoveRefusals, ::testing::ValuesIn(CROSS_DEVICE_ROADS), road_name);
INSTANTIATE_TEST_SUITE_P(SameDevice, SameDeviceRefusals, ::testing::ValuesIn(SAME_DEVICE_ROADS), road_name);

TEST(AccessRefusals, ListingAndEnteringAFolderWithoutAccess)
{
    if (run_unprivileged([] { return 0; }) != 0) {
        GTEST_SKIP() << "cannot run a child as nobody";
    }
    ScratchFolder folder;
    const std::string unreadable = folder.at("unreadable");  // may be entered, not listed
    const std::string closed = folder.at("closed");          // may be listed, not entered
    mkdir(unreadable.c_str(), 0755);
    mkdir(closed.c_str(), 0755);
    mkdir((closed + "/sub").c_str(), 0755);
    write_file(closed + "/file.rom", "x");
    chmod(unreadable.c_str(), 0333);
    chmod(closed.c_str(), 0666);

    EXPECT_EQ(run_unprivileged([&] { return platform::open_listing(unreadable) == nullptr ? 1 : 0; }), 1);

    // Its entries cannot be looked up, but the listing still tells files from directories.
    EXPECT_EQ(run_unprivileged([&] {
                  platform::DirListingHandle listing = platform::open_listing(closed);
                  if (listing == nullptr) return 1;
                  int seen = 0;
                  platform::DirEntry entry;
                  while (platform::next_entry(*listing, entry) == platform::ListStatus::ENTRY) {
                      if (entry.name == "file.rom" && !entry.is_directory && !entry.is_hidden) seen |= 2;
                      if (entry.name == "sub" && entry.is_directory && !entry.is_hidden) seen |= 4;
                  }
                  return seen;
              }),
              2 | 4);

    EXPECT_EQ(run_unprivileged([&] {
                  std::string before, after;
                  bool refused = platform::get_current_directory(before)
                              && !platform::set_current_directory(closed)
                              && platform::get_current_directory(after) && before == after;
                  return refused ? 1 : 0;
              }),
              1);
    EXPECT_EQ(run_unprivileged([&] { return platform::create_directory(unreadable + "/made") ? 1 : 0; }), 1);
    EXPECT_EQ(run_unprivileged([&] { return platform::create_directory(closed + "/made") ? 1 : 0; }), 0);
}

}  // namespace

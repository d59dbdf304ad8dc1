// Runs that die half-way, and runs that meet another run: the program with its stopping
// moments (ZarnMSX1_hooked, platform/move_hooks.h) ends at a chosen moment as a kill
// would end it, and the next run, made with the same words, must leave each image's bytes
// exactly once and nothing of the program's own temporary files behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e_faults/other_device.h"
#include "platform/run_lock.h"
#include "support/images.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using fault_test::OtherDeviceFolder;
using fault_test::whole_tree;

constexpr int ENTRY = 3;
// Two reads of the copy's buffer, so that a copy can be stopped with a part written.
constexpr size_t TWO_CHUNKS = 2 * 65536;
constexpr int KILLED = 86;  // the status a stopped run ends with (move_test_hooks.cpp)

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Puts the program with its stopping moments in the sandbox's program's place.
void use_hooked_program(const Sandbox& box)
{
    fs::copy_file(ZARN_HOOKED_PROGRAM_PATH, box.program_path(), fs::copy_options::overwrite_existing);
}

// The run with `args`, stopped at `moment` ("" runs to its end).
ProgramResult run_stopped_at(const Sandbox& box, const std::vector<std::string>& args, const std::string& moment)
{
#ifdef _WIN32
    _putenv_s("ZARN_TEST_STOP_AT", moment.c_str());
#else
    setenv("ZARN_TEST_STOP_AT", moment.c_str(), 1);
#endif
    ProgramResult result = box.run(args);
#ifdef _WIN32
    _putenv_s("ZARN_TEST_STOP_AT", "");
#else
    unsetenv("ZARN_TEST_STOP_AT");
#endif
    return result;
}

// The program's temporary names and its journal, wherever they are below `dir`.
std::vector<std::string> left_files(const fs::path& dir)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.find(".zarn-") != std::string::npos || name.find("{Zarn}") != std::string::npos
            || name == "ZarnMSX1.moves") {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const auto& name : names) {
        all += name + "\n";
    }
    return all;
}

#ifndef _WIN32

// A collection of one image of two copy buffers, whose "MSX1Ren" leads to another file
// system, run by the program with its stopping moments. `unusable` is empty when there is
// such a file system.
struct CrossDeviceCollection {
    Sandbox box;
    OtherDeviceFolder other{box.root()};
    std::vector<uint8_t> image = make_known_image(ENTRY, TWO_CHUNKS);
    std::string unusable;

    CrossDeviceCollection() : unusable(other.unusable())
    {
        if (unusable.empty()) {
            use_hooked_program(box);
            fs::create_directory_symlink(other.path(), box.collection() / "MSX1Ren");
            box.write("a.rom", image);
        }
    }
    fs::path copy() const { return other.path() / (known_name_at(ENTRY) + ".rom"); }
    std::vector<TreeFile> tree() const { return whole_tree(box, other); }
};

struct KillCase {
    const char* moment;
    const char* rerun_says;  // a line the next run prints, or "" for none of its own
};

class CrossDeviceKill : public ::testing::TestWithParam<KillCase> {};

// A rename into a folder on another file system, stopped at each moment of the copy road,
// then the same words again: the image ends up once, over there, and nothing is left.
TEST_P(CrossDeviceKill, TheNextRunFinishesTheMove)
{
    CrossDeviceCollection c;
    if (!c.unusable.empty()) {
        GTEST_SKIP() << c.unusable;
    }
    auto before = c.tree();

    auto stopped = run_stopped_at(c.box, {"rename"}, GetParam().moment);
    ASSERT_EQ(stopped.exit_code, KILLED) << "the run passed no such moment: " << stopped.out;
    auto rerun = c.box.run({"rename"});

    EXPECT_EQ(rerun.exit_code, 0) << rerun.out;
    EXPECT_TRUE(read_file(c.copy()) == text(c.image)) << rerun.out;
    EXPECT_FALSE(c.box.exists("a.rom"));
    EXPECT_TRUE(nothing_lost(before, c.tree()));
    EXPECT_EQ(joined(left_files(c.box.root())) + joined(left_files(c.other.path())), "");
    std::string says = GetParam().rerun_says;
    if (says.empty()) {
        EXPECT_EQ(rerun.out.find("interrupted"), std::string::npos) << rerun.out;
    } else {
        EXPECT_NE(rerun.out.find(says), std::string::npos) << rerun.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, CrossDeviceKill,
    ::testing::Values(KillCase{"journal-write", ""},  // the entry not yet in place
                      KillCase{"journal-written", ""},
                      KillCase{"copy-partial", "Undid an interrupted move: the incomplete copy "},
                      KillCase{"copy-done", "Finished an interrupted move: "},
                      KillCase{"source-removed", ""}),
    [](const auto& info) {
        std::string name = info.param.moment;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A file changed by the user between the killed run and the next is never removed: both
// stay, and the run says so.
TEST(CrossDeviceKillThenChange, AChangedFileLeavesBothAsTheyAre)
{
    for (bool change_the_copy : {true, false}) {
        SCOPED_TRACE(change_the_copy ? "the copy changed" : "the source changed");
        CrossDeviceCollection c;
        if (!c.unusable.empty()) {
            GTEST_SKIP() << c.unusable;
        }
        ASSERT_EQ(run_stopped_at(c.box, {"rename"}, "copy-done").exit_code, KILLED);
        std::string changed = text(make_image(20000, 9));
        if (change_the_copy) {
            write_file(c.copy(), changed);
        } else {
            c.box.write("a.rom", changed);
        }
        auto between = c.tree();
        std::erase_if(between, [](const TreeFile& file) { return file.path == "ZarnMSX1.moves"; });

        auto rerun = c.box.run({"rename"});
        EXPECT_NE(rerun.out.find("is left as it is: they changed since\n"), std::string::npos) << rerun.out;
        EXPECT_TRUE(nothing_lost(between, c.tree()));
        EXPECT_FALSE(c.box.exists("ZarnMSX1.moves"));
    }
}

// A dry run says what it would finish and changes nothing; the real run then finishes.
TEST(CrossDeviceKillThenDryRun, TheDryRunOnlyTells)
{
    CrossDeviceCollection c;
    if (!c.unusable.empty()) {
        GTEST_SKIP() << c.unusable;
    }
    auto before = c.tree();
    ASSERT_EQ(run_stopped_at(c.box, {"rename"}, "copy-done").exit_code, KILLED);
    auto between = c.tree();

    auto dry = c.box.run({"rename", "--dry-run"});
    EXPECT_NE(dry.out.find("Finished an interrupted move: "), std::string::npos) << dry.out;
    EXPECT_EQ(c.tree(), between);
    EXPECT_TRUE(c.box.exists("ZarnMSX1.moves"));

    auto real = c.box.run({"rename"});
    EXPECT_NE(real.out.find("Finished an interrupted move: "), std::string::npos) << real.out;
    EXPECT_TRUE(nothing_lost(before, c.tree()));
    EXPECT_EQ(joined(left_files(c.box.root())), "");
}

#endif

// A run killed while it writes the state files leaves their new contents beside them; the
// next run removes them, and a user's file of a similar name stays.
TEST(InterruptedStateWrite, TheNextRunClearsTheNewFiles)
{
    for (const char* moment : {"state-write#1", "state-write#2"}) {
        SCOPED_TRACE(moment);
        Sandbox box;
        use_hooked_program(box);
        box.write("a.rom", make_known_image(ENTRY));
        box.write("MSX1Have.txt.zarn-new-1b", "the user's own");
        box.write("notes.zarn-new-", "the user's own");
        auto before = box.tree();

        auto stopped = run_stopped_at(box, {"rename"}, moment);
        ASSERT_EQ(stopped.exit_code, KILLED) << stopped.out;
        EXPECT_NE(joined(left_files(box.root())), "") << "the stopped run left its new file";
        auto rerun = box.run({"rename"});

        EXPECT_EQ(rerun.exit_code, 0) << rerun.out;
        std::vector<std::string> left = left_files(box.root());
        std::vector<std::string> users;
        for (const auto& name : left) {
            if (name.ends_with("-1b") || name.ends_with("notes.zarn-new-")) {
                users.push_back(name);
            }
        }
        EXPECT_EQ(left, users) << "only the user's files of similar names stay";
        EXPECT_EQ(users.size(), 2u);
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

// Packed archives a killed run was writing beside their targets are removed where the
// program writes them; a user's file of a similar name stays.
TEST(InterruptedPacking, HalfWrittenArchivesAreRemoved)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n*:Konami\n");
    box.write("MSX1Ren/a.zip.zarn-pack-0", "half an archive");
    box.write("MSX1Ren/Konami/b.zip.zarn-pack-3", "half an archive");
    box.write("c.zip.zarn-pack-1", "half an archive");
    box.write("MSX1Ren/notes.zarn-pack-x", "the user's own");
    box.write("MSX1Ren/Konami/.zarn-pack-2", "the user's own");
    box.write("a.rom", make_known_image(ENTRY));
    auto result = box.run({"rename", "dirs"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_FALSE(box.exists("MSX1Ren/a.zip.zarn-pack-0"));
    EXPECT_FALSE(box.exists("MSX1Ren/Konami/b.zip.zarn-pack-3"));
    EXPECT_FALSE(box.exists("c.zip.zarn-pack-1"));
    EXPECT_TRUE(box.exists("MSX1Ren/notes.zarn-pack-x"));
    EXPECT_TRUE(box.exists("MSX1Ren/Konami/.zarn-pack-2"));
}

// A journal that is not the program's own layout is left for the user to look at; the run
// goes on.
TEST(DamagedJournal, IsLeftAndTheRunGoesOn)
{
    Sandbox box;
    box.write("ZarnMSX1.moves", "not a journal\n");
    box.write("a.rom", make_known_image(ENTRY));
    auto before = box.tree();
    auto result = box.run({"rename"});
    EXPECT_NE(result.out.find("Cannot read the journal of moves "), std::string::npos) << result.out;
    EXPECT_EQ(box.read("ZarnMSX1.moves"), "not a journal\n");
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(ENTRY) + ".rom"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// A file stepped aside for a case-only rename gets its name back, and is then renamed.
TEST(InterruptedStepAside, TheFileGetsItsNameBack)
{
    Sandbox box;
    std::string name = known_name_at(ENTRY);
    auto image = make_known_image(ENTRY);
    box.write(".zarn-move-4242-0-" + name + ".ROM.zarn-aside", image);
    hide(box.collection() / (".zarn-move-4242-0-" + name + ".ROM.zarn-aside"));
    box.write(".zarn-move-x-0-b.rom.zarn-aside", "not one of ours");
    auto before = box.tree();

    auto result = box.run({"inplace"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_TRUE(box.read(name + ".rom") == text(image)) << result.out;
    EXPECT_TRUE(box.exists(".zarn-move-x-0-b.rom.zarn-aside"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// A run killed while a file stood aside for a move to another name of itself (a case-only
// change on Windows; another hard link on POSIX): the next run gives the file its name
// back and goes on from there.
TEST(InterruptedStepAside, AKilledRunsFileGetsItsNameBack)
{
    Sandbox box;
    use_hooked_program(box);
    std::string name = known_name_at(ENTRY) + ".rom";
#ifdef _WIN32
    std::string held = known_name_at(ENTRY) + ".ROM";  // inplace changes the case only
    box.write(held, make_known_image(ENTRY));
#else
    std::string held = "a.rom";  // a second name of the file that holds the target name
    box.write(name, make_known_image(ENTRY));
    fs::create_hard_link(box.collection() / name, box.collection() / held);
#endif
    auto before = box.tree();
    ASSERT_EQ(run_stopped_at(box, {"inplace"}, "stepped-aside").exit_code, KILLED);
    EXPECT_FALSE(box.exists(held)) << "the file stood aside";
    auto rerun = box.run({"inplace"});
    EXPECT_EQ(rerun.exit_code, 0) << rerun.out;
    EXPECT_EQ(joined(left_files(box.root())), "") << rerun.out;
    EXPECT_TRUE(box.exists(name));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// Two runs at once: a lock that another process holds refuses the run before it reads or
// writes anything; shared holders admit the runs that only read.
TEST(TwoRuns, ASecondRunIsRefusedWhileTheFirstHoldsTheCollection)
{
    struct LockCase {
        bool on_state_folder;
        platform::LockKind held;
        std::vector<std::string> args;
        bool refused;
    };
    const LockCase cases[] = {
        {false, platform::LockKind::EXCLUSIVE, {"rename"}, true},
        {false, platform::LockKind::EXCLUSIVE, {"list"}, true},
        {false, platform::LockKind::EXCLUSIVE, {"scan"}, true},
        {false, platform::LockKind::EXCLUSIVE, {"rename", "--dry-run"}, true},
        {true, platform::LockKind::EXCLUSIVE, {"inplace"}, true},
        {false, platform::LockKind::SHARED, {"move"}, true},
        {false, platform::LockKind::SHARED, {"scan"}, false},
        {false, platform::LockKind::SHARED, {"rename", "--dry-run"}, false},
        {false, platform::LockKind::EXCLUSIVE, {"audit"}, false},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") + (c.on_state_folder ? " (state)" : ""));
        Sandbox box;
        box.write("a.rom", make_known_image(ENTRY));
        auto before = box.tree();
        std::string holder;
        fs::path held = c.on_state_folder ? box.program_dir() : box.collection();
        ASSERT_EQ(platform::lock_folder_for_run(held.string(), c.held, holder), platform::LockResult::HELD);
        auto result = box.run(c.args);
        platform::release_run_locks();
        if (c.refused) {
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_NE(result.err.find(" is in use by another run of ZarnMSX1"), std::string::npos) << result.err;
#ifdef __linux__
            EXPECT_NE(result.err.find("(process " + std::to_string(getpid()) + ")"), std::string::npos) << result.err;
#endif
            EXPECT_EQ(box.tree(), before) << "nothing written, nothing moved";
            EXPECT_FALSE(box.program_file_exists("ZarnMSX1.db"));
            EXPECT_EQ(result.out, "");
        } else {
            EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
        }
        // The lock gone, the same words run.
        EXPECT_EQ(box.run(c.args).exit_code, 0);
    }
}

// A run that died holding the lock blocks nobody.
TEST(TwoRuns, AKilledRunLeavesNoLock)
{
    Sandbox box;
    use_hooked_program(box);
    box.write("a.rom", make_known_image(ENTRY));
    ASSERT_EQ(run_stopped_at(box, {"rename"}, "state-write").exit_code, KILLED);
    auto rerun = box.run({"rename"});
    EXPECT_EQ(rerun.exit_code, 0) << rerun.err;
    EXPECT_EQ(rerun.err.find("in use"), std::string::npos) << rerun.err;
}

}  // namespace

// The dry-run overlay over a real folder: moves, directories and removals are recorded,
// every look-up, listing and read sees the planned state, nothing is written, and the
// folder itself never changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include "folder_fixture.h"
#include "platform/dry_run.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/gz_stream.h"

namespace {

using namespace platform_test;
using platform::MoveResult;

// Runs a test inside a scratch folder with a dry run on, and checks at the end that the
// folder holds what it held at the start.
class DryRunOverlay : public ::testing::Test {
protected:
    // The order matters: the files and "sub" have to be on disk, and their names noted, before the
    // dry run starts, since from then on create_directory only records a plan. The current
    // directory moves into the folder, so the tests can use relative names such as "a.rom".
    void SetUp() override
    {
        write_file(folder_.at("a.rom"), "aaaa");
        write_file(folder_.at("b.rom"), "bb");
        ASSERT_TRUE(platform::create_directory(folder_.at("sub")));
        ASSERT_TRUE(platform::get_current_directory(old_dir_));
        ASSERT_TRUE(platform::set_current_directory(folder_.path));
        names_before_ = names_in(folder_.path);
        platform::start_dry_run();
    }
    // Ends the dry run first, so that the checks see the disk and not the plan, and so that no
    // plan reaches the next test. The way back to the old directory comes before folder_ is
    // destroyed along with the fixture.
    void TearDown() override
    {
        platform::stop_dry_run();
        // Compares names only: a move that really happened would show as one name lost and another
        // gained. Contents are checked for "a.rom" below; a test that writes to another file
        // checks that one itself.
        EXPECT_EQ(names_in(folder_.path), names_before_) << "the folder never changes";
        EXPECT_TRUE(names_in(folder_.at("sub")).empty());
        EXPECT_EQ(read_file(folder_.at("a.rom")), "aaaa");
        platform::set_current_directory(old_dir_);
    }

    // Turns a listing into short texts to compare: a directory "sub" becomes "sub/", a file of 4
    // bytes becomes "a.rom:4". Nothing is sorted here, so the expected lists pin the order of the
    // entries as well.
    std::vector<std::string> listed(const std::string& dir)
    {
        std::vector<std::string> names;
        platform::DirListingHandle listing = platform::open_listing(dir);
        // An ASSERT cannot stand in a function that returns a value, so a failed open is only
        // noted here and the loop condition guards against using the empty handle.
        EXPECT_TRUE(listing) << dir;
        platform::DirEntry entry;
        while (listing && platform::next_entry(*listing, entry) == platform::ListStatus::ENTRY) {
            if (entry.name != "." && entry.name != "..") {
                names.push_back(entry.name + (entry.is_directory ? "/" : ":" + std::to_string(entry.size_low)));
            }
        }
        return names;
    }

    // Reads through FileStream, so it gets what the plan says lies under that name. "<missing>"
    // stands for a failed open and cannot be confused with an empty file, which gives "".
    std::string read_planned(const std::string& path)
    {
        platform::FileStream file;
        if (!file.open(path, "rb")) {
            return "<missing>";
        }
        // 64 bytes are ample for the fixture's files of 2 and 4 bytes; the string is then cut to
        // the number of bytes read.
        std::string bytes(64, '\0');
        bytes.resize(file.read(bytes.data(), bytes.size()));
        return bytes;
    }

    ScratchFolder folder_;
    std::string old_dir_;
    std::set<std::string> names_before_;
};

TEST_F(DryRunOverlay, AMovedFileIsFoundUnderItsNewNameOnly)
{
    EXPECT_EQ(platform::move_file("a.rom", "sub/z.rom"), MoveResult::MOVED);
    platform::DirEntry entry;
    EXPECT_FALSE(platform::stat_entry("a.rom", entry));
    // The detour through ".." must lead to the same planned entry as plain "sub/z.rom".
    ASSERT_TRUE(platform::stat_entry("./sub/../sub/z.rom", entry));
    EXPECT_EQ(entry.name, "z.rom");
    // The size comes from the real "a.rom" with its 4 bytes, although no "z.rom" exists on disk.
    EXPECT_EQ(entry.size_low, 4u);
    EXPECT_EQ(read_planned("sub/z.rom"), "aaaa");
    EXPECT_EQ(read_planned("a.rom"), "<missing>");
    EXPECT_EQ(listed(""), (std::vector<std::string>{"b.rom:2", "sub/"}));
    EXPECT_EQ(listed("sub"), (std::vector<std::string>{"z.rom:4"}));
    // The same file again under a name that is used, a name that is free again, and back
    // to where it really lies.
    EXPECT_EQ(platform::move_file("sub/z.rom", "b.rom"), MoveResult::EXISTS);
    // On disk "a.rom" is still there, so MOVED shows that the plan outranks the disk. The next
    // read must then give "bb" and not the "aaaa" that really lies under that name.
    EXPECT_EQ(platform::move_file("b.rom", "a.rom"), MoveResult::MOVED) << "the name was moved away";
    EXPECT_EQ(read_planned("a.rom"), "bb");
    // Second step of a chain: "a.rom" went to "sub/z.rom" and now goes to "c.rom", which therefore
    // lists with 4 bytes. The absolute source has to match the entry planned under a relative
    // name.
    EXPECT_EQ(platform::move_file(folder_.at("sub/z.rom"), "c.rom"), MoveResult::MOVED) << "absolute paths";
    EXPECT_EQ(listed("."), (std::vector<std::string>{"a.rom:2", "c.rom:4", "sub/"}));
}

TEST_F(DryRunOverlay, MovesAnswerAsTheRealMoveWould)
{
    EXPECT_EQ(platform::move_file("a.rom", "a.rom"), MoveResult::MOVED) << "onto itself";
    EXPECT_EQ(platform::move_file("a.rom", "b.rom"), MoveResult::EXISTS);
    EXPECT_EQ(platform::move_file("a.rom", "sub"), MoveResult::EXISTS) << "a directory holds the name";
    EXPECT_EQ(platform::move_file("missing.rom", "x.rom"), MoveResult::OTHER);
    EXPECT_EQ(platform::move_file("a.rom", "nowhere/x.rom"), MoveResult::OTHER);
    EXPECT_EQ(platform::move_file("sub", "sub2"), MoveResult::OTHER) << "only files are moved";
    // None of the moves above, refused or onto itself, may leave a trace in the plan.
    EXPECT_EQ(listed(""), (std::vector<std::string>{"a.rom:4", "b.rom:2", "sub/"}));
}

TEST_F(DryRunOverlay, PlannedDirectoriesHoldPlannedFiles)
{
    EXPECT_TRUE(platform::create_directory("new"));
    EXPECT_TRUE(platform::create_directory("new")) << "exists now";
    EXPECT_TRUE(platform::create_directory("new/deeper"));
    EXPECT_FALSE(platform::create_directory("none/deeper")) << "the level above is missing";
    EXPECT_FALSE(platform::create_directory("a.rom")) << "a file holds the name";
    EXPECT_EQ(platform::move_file("a.rom", "new/deeper/a.rom"), MoveResult::MOVED);
    platform::DirEntry entry;
    ASSERT_TRUE(platform::stat_entry("new", entry));
    EXPECT_TRUE(entry.is_directory);
    // A listing shows direct children only: "deeper/" appears here, while the file inside it
    // appears one level down.
    EXPECT_EQ(listed("new"), (std::vector<std::string>{"deeper/"}));
    EXPECT_EQ(listed("new/deeper"), (std::vector<std::string>{"a.rom:4"}));
    EXPECT_EQ(listed(""), (std::vector<std::string>{"b.rom:2", "new/", "sub/"}));
    // The directory exists in the plan alone, so the system has nothing to change into; planned
    // contents are reached by path.
    EXPECT_FALSE(platform::set_current_directory("new")) << "a planned directory cannot be entered";
}

TEST_F(DryRunOverlay, NothingIsWrittenAndRemovalsAreRecorded)
{
    platform::FileStream out;
    // The open and the writes report success although no file comes into being. The last listing
    // shows that "list.txt" does not become a planned name either.
    ASSERT_TRUE(out.open("list.txt", "w"));
    EXPECT_TRUE(out.write_text("text"));
    EXPECT_TRUE(out.close());
    ASSERT_TRUE(out.open("b.rom", "ab"));
    EXPECT_TRUE(out.write_text("more"));
    EXPECT_TRUE(out.close());
    EXPECT_EQ(read_file(folder_.at("b.rom")), "bb");
    EXPECT_TRUE(platform::remove_file("b.rom"));
    // The file is still on disk; the second removal fails because the plan already counts it as
    // gone.
    EXPECT_FALSE(platform::remove_file("b.rom"));
    platform::GzStream gz;
    EXPECT_FALSE(gz.open("b.rom")) << "a removed name does not open";
    EXPECT_EQ(listed(""), (std::vector<std::string>{"a.rom:4", "sub/"}));
}

TEST_F(DryRunOverlay, TheReportStreamWritesForReal)
{
    // Lies beside the scratch folder, not in it: a real file inside would break the comparison of
    // names in TearDown.
    std::string report = folder_.path + ".csv";
    platform::FileStream out;
    ASSERT_TRUE(out.open_despite_dry_run(report, "wb"));
    EXPECT_TRUE(out.write_text("row\r\n"));
    EXPECT_TRUE(out.close());
    EXPECT_EQ(read_file(report), "row\r\n");
    // A direct unlink, because the dry run is still on and platform::remove_file would only record
    // the removal.
    unlink(report.c_str());
}

// Does without the fixture, whose TearDown insists on an unchanged folder, while the last move
// here is real.
TEST(DryRunOff, StoppingForgetsThePlan)
{
    ScratchFolder folder;
    write_file(folder.at("a.rom"), "a");
    platform::start_dry_run();
    EXPECT_EQ(platform::move_file(folder.at("a.rom"), folder.at("b.rom")), MoveResult::MOVED);
    platform::stop_dry_run();
    platform::DirEntry entry;
    EXPECT_TRUE(platform::stat_entry(folder.at("a.rom"), entry));
    EXPECT_FALSE(platform::stat_entry(folder.at("b.rom"), entry));
    // The same move as the planned one: it succeeds only if the name "b.rom" is no longer held by
    // the forgotten plan.
    EXPECT_EQ(platform::move_file(folder.at("a.rom"), folder.at("b.rom")), MoveResult::MOVED) << "for real now";
    EXPECT_EQ(read_file(folder.at("b.rom")), "a");
}

}  // namespace

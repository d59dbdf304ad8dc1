// create_pattern_dirs in a fresh current directory: the levels it makes, its messages,
// and the stop at a level that cannot be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run/messages.h"
#include "run/run_settings.h"
#include "config/config_file.h"
#include "config/pattern_dirs.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Runs the test body with a fresh temporary folder as the current directory.
class PatternDirs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so no test creates its
        // directories in whatever folder the run was started from.
        ASSERT_TRUE(platform::get_current_directory(old_dir_));
        ASSERT_TRUE(platform::set_current_directory(work_.path().string()));
    }
    // Runs before the members are destroyed. The process has to leave work_ first, because some
    // platforms refuse to remove a folder that is the current directory.
    void TearDown() override { platform::set_current_directory(old_dir_); }

    // Loads `cfg` as the configuration file, then creates the directories; answers what
    // create_pattern_dirs printed.
    std::string create_from(const std::string& cfg, bool& ok)
    {
        TempDir program;
        write_file(program.path() / CONFIG_FILE_NAME, cfg);
        rs_.program_dir = program.path().string() + platform::PATH_SEPARATOR;
        // Loading comes before the capture starts, so messages about the configuration file do not
        // mix with the output that is compared. With rs_ already loaded, a second create_from in
        // the same test keeps the first records.
        load_config(rs_);
        ::testing::internal::CaptureStdout();
        ok = create_pattern_dirs(rs_);
        return ::testing::internal::GetCapturedStdout();
    }

    bool is_dir(const std::string& relative) const { return fs::is_directory(work_.path() / relative); }

    TempDir work_;
    std::string old_dir_;
    RunSettings rs_;
};

// One message as expected on the console: the directory padded to 25 characters, two blanks, then
// the ending. The ending is empty for the first of a pair and a line end for the second, which
// puts two messages on one line.
std::string creating(const std::string& directory, const char* ending)
{
    return format_text("Creating %-25s  %s", directory.c_str(), ending);
}

std::string native(std::string text)
{
    for (char& c : text) {
        if (c == '/') {
            c = platform::PATH_SEPARATOR;
        }
    }
    return text;
}

// Four records name three distinct directories. The third message opens a new line that no fourth
// one completes, so a closing line end follows.
TEST_F(PatternDirs, EveryLevelOfEveryDistinctDirectoryTwoToALine)
{
    bool ok = false;
    std::string out = create_from("[MSX1]\n"
                                  "A:Konami\\Games\n"
                                  "B:Konami/Games;mx1\n"  // the same directory: no message
                                  ":Hudson\n"             // an empty pattern still gets its directory
                                  "C:Deep\\er/est\n",
                                  ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, creating(native("Konami/Games/"), "") + creating(native("Hudson/"), "\n") +
                       creating(native("Deep/er/est/"), "") + "\n");
    for (const char* d : {"MSX1Ren/Konami", "MSX1Ren/Konami/Games", "MSX1Ren/Hudson", "MSX1Ren/Deep",
                          "MSX1Ren/Deep/er", "MSX1Ren/Deep/er/est"}) {
        EXPECT_TRUE(is_dir(d)) << d;
    }
    // Making the levels one after the other must leave the record's directory whole.
    EXPECT_EQ(rs_.patterns[0].directory, native("Konami/Games/"));
}

TEST_F(PatternDirs, AnEvenCountEndsWithoutAnExtraLineEnd)
{
    bool ok = false;
    std::string out = create_from("[MSX1]\nA:One\nB:Two\n", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, creating(native("One/"), "") + creating(native("Two/"), "\n"));
}

// Unlike the messages of load_config, these do not go to the log under quiet either: opt_logmsgs
// is on and still no log file appears.
TEST_F(PatternDirs, QuietCreatesWithoutMessages)
{
    rs_.opt_quiet = true;
    rs_.opt_logmsgs = true;
    rs_.start_dir = work_.path().string();
    bool ok = false;
    std::string out = create_from("[MSX1]\nA:One\n", ok);
    close_messages_log(rs_);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(is_dir("MSX1Ren/One"));
    EXPECT_FALSE(fs::exists(work_.path() / "MSX1Msgs.txt"));
}

TEST_F(PatternDirs, WithoutPatternsOnlyTheRenameDirectoryIsMade)
{
    bool ok = false;
    EXPECT_EQ(create_from("[MSX1]\n", ok), "");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(is_dir("MSX1Ren"));
    // Existing directories count as made.
    EXPECT_EQ(create_from("[MSX1]\n", ok), "");
    EXPECT_TRUE(ok);
}

TEST_F(PatternDirs, ARenameDirectoryThatCannotBeMadeStopsAtOnce)
{
    write_file(work_.path() / "MSX1Ren", "a file in the way");
    // Starts as true, so that the false checked below has to come from the call.
    bool ok = true;
    EXPECT_EQ(create_from("[MSX1]\nA:One\n", ok), "Error creating dir: 'MSX1Ren'\n");
    EXPECT_FALSE(ok);
}

TEST_F(PatternDirs, ALevelThatCannotBeMadeStopsTheRest)
{
    fs::create_directories(work_.path() / "MSX1Ren");
    write_file(work_.path() / "MSX1Ren" / "Two", "a file in the way");
    bool ok = true;
    // The message for "Two/Sub/" comes before the attempt, so it is printed although its first
    // level fails. The error then names that level alone, without a separator at its end. "One"
    // was made before the stop, and "Three" is neither announced nor made.
    std::string out = create_from("[MSX1]\nA:One\nB:Two\\Sub\nC:Three\n", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, creating(native("One/"), "") + creating(native("Two/Sub/"), "\n") + "Error creating dir: '" +
                       native("MSX1Ren/Two") + "'\n");
    EXPECT_TRUE(is_dir("MSX1Ren/One"));
    EXPECT_FALSE(fs::exists(work_.path() / "MSX1Ren" / "Three"));
    EXPECT_EQ(rs_.patterns[1].directory, native("Two/Sub/"));
}

}  // namespace

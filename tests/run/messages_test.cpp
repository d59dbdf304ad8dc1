// emit_message: quiet, the messages log, and messages of any length.
#include <gtest/gtest.h>

#include <string>

#include "run/messages.h"
#include "run/output_files.h"
#include "run/run_settings.h"
#include "support/temp_dir.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;

// Sends messages through emit_message and compares the console with the MSX1Msgs.txt log. The log
// is opened by the first message that needs it, in the start directory or else in the fall-back
// place, and stays open in rs.messages_log until close_messages_log, which the tests call before
// they read the file. format_text is checked on its own at the end.
TEST(Messages, LogmsgsCopiesEveryMessageAndQuietKeepsTheConsoleEmpty)
{
    TempDir dir;
    RunSettings rs;
    rs.start_dir = dir.path().string();
    rs.opt_logmsgs = true;
    rs.opt_quiet = true;
    ::testing::internal::CaptureStdout();
    emit_message(rs, "first %d\n", 1);
    emit_message(rs, "second %s\n", "line");
    std::string console = ::testing::internal::GetCapturedStdout();
    close_messages_log(rs);
    EXPECT_EQ(console, "");
    EXPECT_EQ(testing_support::read_text_file(dir.path() / "MSX1Msgs.txt"), "first 1\nsecond line\n");
}

TEST(Messages, WithoutLogmsgsNoLogIsMade)
{
    TempDir dir;
    RunSettings rs;
    rs.start_dir = dir.path().string();
    ::testing::internal::CaptureStdout();
    emit_message(rs, "shown\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shown\n");
    // Without opt_logmsgs not even an empty file may appear.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "MSX1Msgs.txt"));
}

TEST(Messages, ALongMessageIsNeitherCutNorLost)
{
    TempDir dir;
    RunSettings rs;
    rs.start_dir = dir.path().string();
    rs.opt_logmsgs = true;
    std::string long_text(5000, 'x');
    ::testing::internal::CaptureStdout();
    emit_message(rs, "[%s]\n", long_text.c_str());
    std::string console = ::testing::internal::GetCapturedStdout();
    close_messages_log(rs);
    EXPECT_EQ(console, "[" + long_text + "]\n");
    EXPECT_EQ(testing_support::read_text_file(dir.path() / "MSX1Msgs.txt"), "[" + long_text + "]\n");
}

TEST(Messages, TheLogIsTriedAgainWhileItCannotBeOpened)
{
    TempDir dir;
    RunSettings rs;
    // Neither the start directory nor the fall-back place exists at first.
    std::filesystem::path later = dir.path() / "later";
    set_fallback_root_for_testing((dir.path() / "no-root").string());
    rs.start_dir = later.string();
    rs.opt_logmsgs = true;
    rs.opt_quiet = true;
    // Both places fail, so this text goes nowhere; the failure is not remembered, and the next
    // call tries to open the log again.
    emit_message(rs, "lost while no log\n");
    EXPECT_FALSE(rs.messages_log.is_open());
    std::filesystem::create_directories(later);
    // Only this message ends up in the file: the earlier one is not stored for later.
    emit_message(rs, "kept\n");
    close_messages_log(rs);
    set_fallback_root_for_testing("");
    EXPECT_EQ(testing_support::read_text_file(later / "MSX1Msgs.txt"), "kept\n");
}

TEST(Messages, TheFallbackNoticeReachesTheLogItOpened)
{
    TempDir dir;
    RunSettings rs;
    set_fallback_root_for_testing(dir.path().string());
    rs.start_dir = (dir.path() / "missing").string();
    rs.opt_logmsgs = true;
    ::testing::internal::CaptureStdout();
    emit_message(rs, "hello\n");
    std::string console = ::testing::internal::GetCapturedStdout();
    close_messages_log(rs);
    set_fallback_root_for_testing("");
    std::string notice = "Using default log: " + (dir.path() / "MSX1Msgs.txt").string() + "\n";
    // The notice arises while the log is being opened for "hello", yet it is written to that log
    // as well and stands before the message in both outputs.
    EXPECT_EQ(console, notice + "hello\n");
    EXPECT_EQ(testing_support::read_text_file(dir.path() / "MSX1Msgs.txt"), notice + "hello\n");
}

TEST(Messages, FormatTextHasNoLengthLimit)
{
    std::string big(100000, 'y');
    // 100000 characters and the "!".
    EXPECT_EQ(format_text("%s!", big.c_str()).size(), 100001u);
    // Seven hex digits are padded to eight, the width of a CRC text in the table.
    EXPECT_EQ(format_text("%08lx", 0xc989ad1ul), "0c989ad1");
}

}  // namespace

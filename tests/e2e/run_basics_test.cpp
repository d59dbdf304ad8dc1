// A run that gets past the command line: banner on standard error, the statistics, the
// scanning line, the messages log in the start directory.
#include <gtest/gtest.h>

#include "e2e/expected_texts.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"

namespace {

using testing_support::native_path;
using testing_support::Sandbox;

// Follows the start-up messages of list and scan runs to standard output, standard error and the
// messages log. Each test has its own sandbox, so a log found there comes from that test's runs.
TEST(RunBasics, AListRunShowsTheBannerStatisticsAndScanningLine)
{
    Sandbox box;
    auto result = box.run({"list"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, expected::BANNER);
    // Searching for the joined text also proves that the scanning line follows the statistics
    // directly.
    EXPECT_NE(result.out.find(expected::stats_line() + native_path("Scanning ./*.rom.mx1\n")), std::string::npos) << result.out;
}

TEST(RunBasics, LogmsgsWithQuietWritesTheLogInTheStartDirectoryOnly)
{
    Sandbox box;
    auto result = box.run({"logmsgs", "quiet", "list"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(box.exists("MSX1Msgs.txt"));
    std::string log = box.read_text("MSX1Msgs.txt");
    EXPECT_NE(log.find(expected::stats_line()), std::string::npos);
    EXPECT_NE(log.find(native_path("Scanning ./*.rom.mx1\n")), std::string::npos);
}

TEST(RunBasics, TheMessagesLogGrowsAcrossRuns)
{
    Sandbox box;
    box.run({"logmsgs", "quiet", "list"});
    std::string first = box.read_text("MSX1Msgs.txt");
    box.run({"logmsgs", "quiet", "list"});
    // Holds only if the second run appends and writes exactly the same text, so nothing that
    // varies between runs may enter the log.
    EXPECT_EQ(box.read_text("MSX1Msgs.txt"), first + first);
}

TEST(RunBasics, TheRunStartsAndEndsInTheCollection)
{
    Sandbox box;
    std::filesystem::create_directories(box.collection() / "sub");
    // The last argument is the directory the run starts in, here below the collection's root.
    auto result = box.run({"logmsgs", "quiet", "scan"}, "", box.collection() / "sub");
    EXPECT_TRUE(box.exists("sub/MSX1Msgs.txt"));
    EXPECT_FALSE(box.exists("MSX1Msgs.txt"));
}

}  // namespace

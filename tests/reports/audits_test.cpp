// The bracket report on single names: what the console shows and when a name is
// reported as unbalanced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/messages.h"
#include "run/run_settings.h"
#include "reports/audits.h"
#include "support/temp_dir.h"

namespace {

// Runs single names through report_unbalanced_name and compares what reaches the console and the
// messages log. The table test captures standard output with fresh settings for every row; the
// second test turns quiet and the log on together and reads the log file back.
struct BracketCase {
    const char* name;
    char opening;
    char closing;
    std::string shown;
};

TEST(ReportUnbalanced, GroupsOnLinesOfTheirOwnAndUnbalancedNames)
{
    // A closed group ends with a newline, but an open one runs straight into the report: "Game (J"
    // prints "(J" and then "unmatched () Game (J" on the same line.
    const std::vector<BracketCase> table = {
        {"Zanac (1986) (Pony Cannon) (J)", '(', ')', "(1986)\n(Pony Cannon)\n(J)\n"},
        {"No groups at all", '(', ')', ""},
        {"Outer (a (b) c) end", '(', ')', "(a (b) c)\n"},
        {"Game (J", '(', ')', "(Junmatched () Game (J\n"},
        // Balanced by count: only the blank between the brackets is shown.
        {"A) (B", '(', ')', " "},
        {"X) tail", '(', ')', " tailunmatched () X) tail\n"},
        {"Title (1986) [a1] [!]", '[', ']', "[a1]\n[!]\n"},
        {"Title [a1", '[', ']', "[a1unmatched [] Title [a1\n"},
    };
    for (const BracketCase& c : table) {
        SCOPED_TRACE(c.name);
        RunSettings rs;
        // The report text comes from the caller, so the format has to name the row's bracket pair.
        const char* format = c.opening == '(' ? "unmatched () %s\n" : "unmatched [] %s\n";
        ::testing::internal::CaptureStdout();
        report_unbalanced_name(rs, c.name, c.opening, c.closing, format);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.shown);
    }
}

TEST(ReportUnbalanced, QuietKeepsTheGroupsOutOfTheLogButNotTheReport)
{
    testing_support::TempDir start;
    RunSettings rs;
    rs.start_dir = start.path().string();
    rs.opt_quiet = true;
    rs.opt_logmsgs = true;
    ::testing::internal::CaptureStdout();
    report_unbalanced_name(rs, "Zanac (1986) (J)", '(', ')', "unmatched () %s\n");
    report_unbalanced_name(rs, "Game (J", '(', ')', "unmatched () %s\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The log stays open between messages, so it is closed before the file is read.
    close_messages_log(rs);
    EXPECT_EQ(testing_support::read_text_file(start.path() / "MSX1Msgs.txt"), "unmatched () Game (J\n");
}

}  // namespace

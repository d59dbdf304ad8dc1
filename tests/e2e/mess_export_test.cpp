// The MESS export words, end to end: standard output holds the configuration's messages
// (none with a good file) and then only the list.
#include <gtest/gtest.h>

#include "reports/mess_export.h"
#include "e2e/expected_texts.h"
#include "support/sandbox.h"

namespace {

using testing_support::Sandbox;

// Runs each export word in a fresh sandbox and compares standard output with the lines
// mess_list_lines builds in-process for the same keep_years value. The helper joined() puts
// nothing between the lines, so their line ends must already be in them.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& l : lines) {
        all += l;
    }
    return all;
}

TEST(MessExport, BothWordsWriteOnlyTheListOnStandardOutput)
{
    for (bool keep_years : {false, true}) {
        Sandbox box;
        box.write_program_file("ZarnInfo.cfg", "[MSX1]\n");
        auto result = box.run({keep_years ? "mxxxcxxxxxx" : "mxxxxxxxs"});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, expected::BANNER);
        EXPECT_EQ(result.out, joined(mess_list_lines(keep_years)));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(result.out.rfind("# This MESS CRC file was generated from ", 0), 0u);
        EXPECT_TRUE(box.tree().empty()) << "an export writes no file";
    }
}

TEST(MessExport, QuietGivesNothingAndTheSectionWordChangesNothing)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX2]\n");
    auto quiet = box.run({"mxxxxxxxs", "quiet"});
    EXPECT_EQ(quiet.out, "");
    auto other = box.run({"mxxxxxxxs", "config", "MSX2"});
    // The list keeps its MSX1 section although the file and the words name MSX2.
    EXPECT_NE(other.out.find("\n[MSX1]\n"), std::string::npos);
}

}  // namespace

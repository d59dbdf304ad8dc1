// Numbered names for duplicates: one hundred variants after the first, then refusal.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/run_settings.h"
#include "rename/rename_known_rom.h"

namespace {

// Walks next_numbered_name, which rewrites the path it is given in place and returns false once no
// name is left, so each call goes on from the last result. The tests pin the sequence, the carry
// between digits and letters, and the closing message.
TEST(NumberedNames, RunFromTheNameThroughOneHundredVariants)
{
    RunSettings rs;
    rs.opt_quiet = true;
    std::string path = "MSX1Dupes/Game.rom";
    std::vector<std::string> seen{path};
    while (next_numbered_name(rs, path)) {
        seen.push_back(path);
        ASSERT_LT(seen.size(), 200u) << "the numbering must end";
    }
    // The starting name, then ro0 to ro9 (10) and r10 to r99 (90), make 101 entries.
    ASSERT_EQ(seen.size(), 101u);
    EXPECT_EQ(seen[1], "MSX1Dupes/Game.ro0");
    EXPECT_EQ(seen[10], "MSX1Dupes/Game.ro9");
    EXPECT_EQ(seen[11], "MSX1Dupes/Game.r10");
    EXPECT_EQ(seen[100], "MSX1Dupes/Game.r99");
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size()) << "every name is new";
}

TEST(NumberedNames, DigitEndingsCarry)
{
    RunSettings rs;
    rs.opt_quiet = true;
    std::string path = "x.a9";
    ASSERT_TRUE(next_numbered_name(rs, path));
    EXPECT_EQ(path, "x.10");  // the carry turns the letter into 1
    path = "x.19";
    ASSERT_TRUE(next_numbered_name(rs, path));
    EXPECT_EQ(path, "x.20");
}

TEST(NumberedNames, TheLastOneSaysSo)
{
    // Quiet stays off here because the message is read from standard output.
    RunSettings rs;
    std::string path = "x.r99";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(next_numbered_name(rs, path));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Out of temp filenames!\n");
}

}  // namespace

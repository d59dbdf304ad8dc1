// The ASCII text helpers.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace {

// Checks the ASCII case helpers by exact results: letters change or match across case, while
// brackets, other neighbours of the letters and bytes above 0x7F must stay as they are.
TEST(LowercaseCopy, LowersAsciiLettersOnly)
{
    EXPECT_EQ(lowercase_copy(".ROM"), ".rom");
    EXPECT_EQ(lowercase_copy(".Mx1"), ".mx1");
    EXPECT_EQ(lowercase_copy(""), "");
    // The neighbours of 'A' and 'Z' and bytes above 0x7F stay as they are.
    EXPECT_EQ(lowercase_copy("@AZ[`az{\xC4\xE4"), "@az[`az{\xC4\xE4");
}

// The inputs hold 23 and 300 characters, so code that works in blocks of 16 meets full blocks and
// a remainder in both (16 + 7 and 18 * 16 + 12).
TEST(LowercaseCopy, LowersTextsLongerThanFifteenCharacters)
{
    EXPECT_EQ(lowercase_copy(".ROM.MX1.GZ.ZIP.RAR.SMD"), ".rom.mx1.gz.zip.rar.smd");
    std::string long_text(300, 'Q');
    EXPECT_EQ(lowercase_copy(long_text), std::string(300, 'q'));
}

}  // namespace

namespace {

TEST(EqualIgnoringAsciiCase, FoldsAsciiLettersOnly)
{
    EXPECT_TRUE(equal_ignoring_ascii_case("Game (v1.1).ROM", "game (V1.1).rom"));
    EXPECT_FALSE(equal_ignoring_ascii_case("game", "games")) << "lengths differ";
    EXPECT_FALSE(equal_ignoring_ascii_case("[a]", "{a}")) << "brackets are not letters";
    EXPECT_FALSE(equal_ignoring_ascii_case("\xC9t\xE9", "\xE9t\xC9")) << "bytes above 0x7F keep their case";
    EXPECT_EQ(uppercase_ascii('q'), 'Q');
    EXPECT_EQ(uppercase_ascii('\xE9'), '\xE9');
}

}  // namespace

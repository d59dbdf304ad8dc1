// The ASCII text helpers.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace {

TEST(LowercaseCopy, LowersAsciiLettersOnly)
{
    EXPECT_EQ(lowercase_copy(".ROM"), ".rom");
    EXPECT_EQ(lowercase_copy(".Mx1"), ".mx1");
    EXPECT_EQ(lowercase_copy(""), "");
    // The neighbours of 'A' and 'Z' and bytes above 0x7F stay as they are.
    EXPECT_EQ(lowercase_copy("@AZ[`az{\xC4\xE4"), "@az[`az{\xC4\xE4");
}

TEST(LowercaseCopy, LowersTextsLongerThanFifteenCharacters)
{
    EXPECT_EQ(lowercase_copy(".ROM.MX1.GZ.ZIP.RAR.SMD"), ".rom.mx1.gz.zip.rar.smd");
    std::string long_text(300, 'Q');
    EXPECT_EQ(lowercase_copy(long_text), std::string(300, 'q'));
}

}  // namespace

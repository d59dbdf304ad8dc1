// The usage path, the conflict path and the banner word, end to end.
#include <gtest/gtest.h>

#include "e2e/expected_texts.h"
#include "support/sandbox.h"

namespace {

using testing_support::Sandbox;

// Pins which text goes to which stream, and the exit code, when the words given lead to no work. A
// plain usage screen ends with 0, an unknown word or a conflict with 2. Several cases also require
// an empty tree, so a rejected command line must leave the collection untouched.
TEST(Usage, NoWordsShowTheUsageScreenThenTheStatistics)
{
    Sandbox box;
    // The line break answers the "Hit ENTER to continue" prompt.
    auto result = box.run({}, "\n");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, expected::USAGE_BODY);
    EXPECT_EQ(result.out, expected::BANNER + expected::stats_line());
    EXPECT_TRUE(box.tree().empty()) << "nothing may be written";
}

TEST(Usage, AClosedStandardInputDoesNotHang)
{
    Sandbox box;
    // With no input to read, the prompt must take the end of input as its answer.
    auto result = box.run_stdin_closed({});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, expected::USAGE_BODY);
}

TEST(Usage, AnUnknownWordIsNamedAndStopsTheRun)
{
    Sandbox box;
    auto result = box.run({"rename", "bogus"}, "\n");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "\n\nOption 'bogus' is unknown\n\n" + expected::BANNER + expected::stats_line());
    EXPECT_EQ(result.err, expected::USAGE_BODY);
    EXPECT_TRUE(box.tree().empty());
}

TEST(Usage, QuietBeforeAnUnknownWordSilencesItsMessage)
{
    Sandbox box;
    auto result = box.run({"quiet", "bogus"}, "\n");
    // Words take effect in order: quiet already holds when "bogus" is met, so both its message and
    // the statistics are missing, but the banner stays.
    EXPECT_EQ(result.out, expected::BANNER);
    EXPECT_EQ(result.err, expected::USAGE_BODY);
}

TEST(Usage, TheConvertWordPrintsItsLineAndIsUnknown)
{
    Sandbox box;
    auto result = box.run({"convert"}, "\n");
    EXPECT_EQ(result.out, "Cannot convert this system to other formats\n\n\nOption 'convert' is unknown\n\n" +
                              expected::BANNER + expected::stats_line());
}

TEST(Usage, TwoModesAreAConflictWithoutStatistics)
{
    const std::vector<std::vector<std::string>> conflicts = {
        {"rename", "scan"}, {"list", "rename"}, {"audit", "list"}, {"sep_", "nosep"},
        {"dirs", "inplace"}, {"inplace", "move"}, {"vxxxxxn", "list"}};
    for (const auto& words : conflicts) {
        Sandbox box;
        auto result = box.run(words, "\n");
        // Names the failing pair, as all pairs share the same checks.
        SCOPED_TRACE(words[0] + " " + words[1]);
        EXPECT_EQ(result.exit_code, 2);
        bool banner_word = words[0] == "vxxxxxn";
        EXPECT_EQ(result.out, banner_word ? expected::BANNER : "");
        // The banner appears once: the banner word has already put it on standard output,
        // otherwise it leads the text on standard error.
        EXPECT_EQ(result.err, (banner_word ? "" : expected::BANNER) + expected::USAGE_BODY + expected::CONFLICT_LINES);
        EXPECT_TRUE(box.tree().empty());
    }
}

TEST(Usage, TheBannerWordAloneShowsTheBannerOnStandardOutput)
{
    Sandbox box;
    // The mixed case shows that this word is matched whatever the case of its letters.
    auto result = box.run({"VerSioN"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, expected::BANNER);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(box.tree().empty());
}

}  // namespace

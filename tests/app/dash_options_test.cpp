// The "--" options: their lookup, the value an option may take, their --help lines, and
// how they meet the word parsing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dash_options.h"
#include "e2e/expected_texts.h"
#include "run/run_settings.h"

namespace {

bool parse(RunSettings& rs, const std::vector<std::string>& words)
{
    std::vector<const char*> argv{"ZarnMSX1"};
    for (const auto& w : words) {
        argv.push_back(w.c_str());
    }
    return parse_options(rs, static_cast<int>(argv.size()), argv.data());
}

TEST(DashOptions, OnlyTheExactWordsOfARowAreFound)
{
    EXPECT_TRUE(find_dash_option("--help") != nullptr);
    // Comparing the pointers shows that both spellings lead to the same row, not merely to two
    // rows that act alike.
    EXPECT_EQ(find_dash_option("-h"), find_dash_option("--help"));
    EXPECT_TRUE(find_dash_option("--version") != nullptr);
    for (const char* word : {"--HELP", "--hel", "--helpx", "-H", "-", "--", "-v", "help", ""}) {
        EXPECT_EQ(find_dash_option(word), nullptr) << word;
    }
}

// Words are handled from left to right, so an option only takes effect if the parser reaches it:
// "bogus" after "--help" does no harm, but "bogus" before it ends the parsing first.
TEST(DashOptions, HelpAndVersionStopTheParsingWhereverTheyStand)
{
    RunSettings rs;
    EXPECT_TRUE(parse(rs, {"list", "--help", "bogus"}));
    EXPECT_TRUE(rs.opt_help);
    EXPECT_TRUE(rs.opt_list) << "the words before it were taken";

    RunSettings conflicting;
    EXPECT_TRUE(parse(conflicting, {"sep_", "nosep", "--version"}));
    EXPECT_TRUE(conflicting.opt_version);
    // Without "--version" the same two words would leave 2 in this field.
    EXPECT_EQ(conflicting.opt_mess_export, 0) << "the conflict rules are not applied";

    RunSettings unknown_first;
    EXPECT_FALSE(parse(unknown_first, {"bogus", "--help"}));
    EXPECT_FALSE(unknown_first.opt_help);
}

// A row of the kind later options add: one that takes the next word as its value.
std::string taken_value;
// The handler captures nothing, so it passes the value it was given to the test through
// taken_value.
const DashOption VALUE_OPTION = {"--report", nullptr, "<file>", "Write a report", [](RunSettings&, const char* value) {
                                     taken_value = value;
                                     return DashOutcome::GO_ON;
                                 }};

// The index enters at 1, on the option itself, and must come back on the last word consumed: 2
// when a value was taken, still 1 when none follows. An empty word or one that looks like an
// option counts as a value.
TEST(DashOptions, AnOptionWithAValueTakesTheNextWord)
{
    struct Case {
        std::vector<const char*> argv;
        DashOutcome outcome;
        int index_after;
        const char* value;
    };
    const Case cases[] = {
        {{"ZarnMSX1", "--report", "out.txt", "list"}, DashOutcome::GO_ON, 2, "out.txt"},
        {{"ZarnMSX1", "--report", ""}, DashOutcome::GO_ON, 2, ""},
        {{"ZarnMSX1", "--report", "--help"}, DashOutcome::GO_ON, 2, "--help"},
        {{"ZarnMSX1", "--report"}, DashOutcome::MISSING_VALUE, 1, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size());
        RunSettings rs;
        // Set again for each row, so that the last row can prove the handler was not run when its
        // value is missing.
        taken_value = "untouched";
        int index = 1;
        EXPECT_EQ(apply_dash_option(rs, VALUE_OPTION, static_cast<int>(c.argv.size()), c.argv.data(), index), c.outcome);
        EXPECT_EQ(index, c.index_after);
        EXPECT_EQ(taken_value, c.value);
    }
}

TEST(DashOptions, HelpLinesShareOneColumn)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    print_dash_option_help(stream);
    // C requires a repositioning call between writing to a stream and reading from it, and the
    // reading has to begin at the first line.
    std::rewind(stream);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from each possible byte value.
    for (int c; (c = std::fgetc(stream)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(stream);
    EXPECT_EQ(text, expected::DASH_OPTION_LINES);
}

}  // namespace

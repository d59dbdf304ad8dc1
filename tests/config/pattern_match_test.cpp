// Letter classes, '*' pieces, and the first-match search over the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_settings.h"
#include "config/pattern_match.h"
#include "romdata/known_rom_table.h"

namespace {

struct MatchCase {
    std::string pattern;
    std::string name;
    bool matches;
};

TEST(PatternMatches, LetterClassesAndPieces)
{
    const std::vector<MatchCase> table = {
        // A letter class tests the first character only, ASCII case ignored.
        {"*ABC", "apple (1985)", true},
        {"*ABC", "Banana", true},
        {"*ABC", "cherry", true},
        {"*ABC", "Date (ABC)", false},
        {"*Konami", "Nemesis (1986) (Konami)", true},  // N is a member: a class, not a piece
        {"*Konami", "Gradius (Konami)", false},
        {"*ab*", "*star", true},  // a further '*' is a member too
        {"*ab*", "xab", false},
        {"*0123456789", "10 Yard Fight", true},
        {"*a", "", false},
        // Pieces: all must occur, case included, in any order, possibly overlapping.
        {"Konami", "Nemesis (Konami)", true},
        {"konami", "Nemesis (Konami)", false},
        {"Konami*(J)", "Nemesis (1986) (Konami) (J)", true},
        {"Konami*(J)", "(J) Konami", true},
        {"Konami*(J)", "Nemesis (Konami) (E)", false},
        {"ab*ba", "aba", true},
        {"a**b*", "b a", true},
        {"*", "anything", true},
        {"*", "", true},
        {"**", "no star", false},  // a class of one member, '*'
        {" (J)", "Zoom 909 (J)", true},
        {" (J)", "Zoom 909(J)", false},
    };
    for (const MatchCase& c : table) {
        SCOPED_TRACE("pattern '" + c.pattern + "' name '" + c.name + "'");
        EXPECT_EQ(pattern_matches(c.pattern, c.name), c.matches);
    }
}

TEST(PatternMatches, ALongPatternIsUsedWhole)
{
    // Cut to 99 characters the pattern would pick the name; whole, it does not.
    std::string name(120, 'a');
    EXPECT_FALSE(pattern_matches(std::string(99, 'a') + "b", name));
    EXPECT_TRUE(pattern_matches(std::string(110, 'a'), name));
    EXPECT_FALSE(pattern_matches(std::string(100, 'a') + "*" + std::string(150, 'a'), name));
}

RunSettings loaded_with(const std::vector<std::string>& patterns)
{
    RunSettings rs;
    for (const std::string& p : patterns) {
        rs.patterns.push_back(PatternRecord{p, "d/", "", 1});
    }
    rs.config_loaded = true;
    return rs;
}

TEST(MatchPattern, TheFirstMatchingRecordWins)
{
    ASSERT_GE(KNOWN_ROM_COUNT, 2);
    std::string first = known_rom_name(0);
    RunSettings rs = loaded_with({first, "no such name", "*"});
    EXPECT_EQ(match_pattern(rs, first), 0);
    for (int i = 1; i < KNOWN_ROM_COUNT; ++i) {
        // Only names that hold the whole first name (its "[a1]" dumps) take record 0.
        bool holds_first = std::string(known_rom_name(i)).find(first) != std::string::npos;
        EXPECT_EQ(match_pattern(rs, known_rom_name(i)), holds_first ? 0 : 2) << known_rom_name(i);
    }
}

TEST(MatchPattern, AnEmptyPatternEndsTheSearch)
{
    RunSettings rs = loaded_with({"no such name", "", "*"});
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        EXPECT_EQ(match_pattern(rs, known_rom_name(i)), -1);
    }
}

TEST(MatchPattern, NothingIsFoundBeforeTheFileIsLoaded)
{
    RunSettings rs = loaded_with({"*"});
    EXPECT_EQ(match_pattern(rs, known_rom_name(0)), 0);
    EXPECT_EQ(match_pattern(rs, ""), 0);  // a name outside the table is matched all the same
    rs.config_loaded = false;
    EXPECT_EQ(match_pattern(rs, known_rom_name(0)), -1);
    RunSettings none = loaded_with({});
    EXPECT_EQ(match_pattern(none, known_rom_name(0)), -1);
}

TEST(MatchPattern, OnlyAnIncludeOfZeroLeavesANameOutOfTheMissList)
{
    RunSettings rs = loaded_with({"Zanac", "*"});
    rs.patterns[0].include = 0;
    EXPECT_TRUE(excluded_from_miss_list(rs, "Zanac (1986)(Compile)"));
    EXPECT_FALSE(excluded_from_miss_list(rs, "Xevious"));
    rs.config_loaded = false;
    EXPECT_FALSE(excluded_from_miss_list(rs, "Zanac (1986)(Compile)"));
}

}  // namespace

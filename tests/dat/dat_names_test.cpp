// Entry names made from the names of a DAT's games: every character rule, the limits, and
// that a safe name stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "dat/dat_names.h"

namespace {

TEST(SafeEntryName, CharacterRules)
{
    struct Case {
        const char* dat_name;
        const char* entry_name;
    };
    const Case cases[] = {
        // the table's own characters pass
        {"10-Yard Fight (1986) (Irem) (J) [a1]", "10-Yard Fight (1986) (Irem) (J) [a1]"},
        {"A'lamona & Co, Inc. [!]", "A'lamona & Co, Inc. [!]"},
        // the rules the table's names were made by
        {"Drive + 3.5\" Floppy", "Drive & 3.5in Floppy"},
        {"Daiva Story 4: Asura's Bloodfeud", "Daiva Story 4 - Asura's Bloodfeud"},
        {"Taito ~ Imagine / Sony", "Taito - Imagine - Sony"},
        {"Q*bert C_So! Who?", "Q-bert C-So! Who"},
        // what DATs hold beyond them
        {"Title:Sub", "Title - Sub"},
        {"Back\\Slash|Pipe", "Back - Slash - Pipe"},
        {"Say \"Hi\"", "Say 'Hi'"},
        {"No.#1 $5 100% a;b=c @x ^y `z", "No.-1 -5 100- a-b-c -x -y -z"},
        {"<Beta> {Proto}", "(Beta) (Proto)"},
        {"Tab\there\nline\r\x01" "end", "Tab here line end"},
        {"  many   blanks  ", "many blanks"},
        {"Delete\x7fme", "Deleteme"},
        // non-ASCII: letters with marks, full-width forms, typography, the rest as one "-"
        {"M\u00e4rchen Nausica\u00e4 Telem\u00e1tica Stra\u00dfe \u00c6on \u0141\u00f3d\u017a",
         "Marchen Nausicaa Telematica Strasse AEon Lodz"},
        {"\u03b1Roid \u00d7 HOT\u30fbB", "AlphaRoid x HOT-B"},
        {"\uff21\uff22\uff23\uff1a\uff11", "ABC - 1"},
        {"\u2018quoted\u2019 \u201cdouble\u201d \u2013 dash\u2026", "'quoted' 'double' - dash..."},
        {"Game\u2122 \u00a9 Me\u00ae", "Game Me"},
        {"\u30c9\u30e9\u30b4\u30f3\u30af\u30a8\u30b9\u30c8 (Japan)", "- (Japan)"},
        {"Bad \xff\xfe bytes \xc3", "Bad - bytes -"},
        {"Overlong \xc0\xaf and surrogate \xed\xa0\x80", "Overlong - and surrogate -"},
        // nothing left
        {"???", ""},
        {"", ""},
        // Windows device names, letter case ignored; longer names are no devices
        {"CON", "CON-"},
        {"nul", "nul-"},
        {"Com7", "Com7-"},
        {"LPT1", "LPT1-"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
        {"Con (Japan)", "Con (Japan)"},
        // the part before the first dot names the device, with an extension or more after it
        {"NUL.txt", "NUL-.txt"},
        {"Aux.Edition (1986) (Test)", "Aux-.Edition (1986) (Test)"},
        {"com1.Plus (1987)", "com1-.Plus (1987)"},
        {"prn..x", "prn-..x"},
        {"Nul .rom", "Nul- .rom"},
        {"CON.", "CON-."},
        {".NUL", ".NUL"},
        {"NULL.txt", "NULL.txt"},
        {"Con Air.1997", "Con Air.1997"},
    };
    for (const Case& c : cases) {
        std::string name = make_safe_entry_name(c.dat_name);
        EXPECT_EQ(name, c.entry_name) << "from \"" << c.dat_name << "\"";
        for (char ch : name) {
            EXPECT_TRUE(is_entry_name_char(ch)) << "'" << ch << "' in \"" << name << "\"";
        }
        EXPECT_EQ(make_safe_entry_name(name), name) << "twice from \"" << c.dat_name << "\"";
    }
}

TEST(SafeEntryName, LongNamesAreCutWithoutATrailingBlank)
{
    std::string name = std::string(DAT_MAX_NAME - 1, 'x') + " yz";
    EXPECT_EQ(make_safe_entry_name(name), std::string(DAT_MAX_NAME - 1, 'x'));
    EXPECT_EQ(make_safe_entry_name(std::string(3 * DAT_MAX_NAME, 'q')).size(), DAT_MAX_NAME);
    // The device mark comes before the cut, so the cut never takes it away again.
    std::string device = make_safe_entry_name("LPT1." + std::string(3 * DAT_MAX_NAME, 'q'));
    EXPECT_EQ(device.size(), DAT_MAX_NAME);
    EXPECT_EQ(device.substr(0, 6), "LPT1-.");
}

}  // namespace

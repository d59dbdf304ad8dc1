// The MESS CRC list: the per-name edits (year, bad dump, status, cut) and the whole list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run/run_settings.h"
#include "reports/mess_export.h"
#include "romdata/known_rom_table.h"

namespace {

// Checks the MESS list from the inside out: mess_fields_for splits one name into name, year and
// status, mess_line_for sets these behind the CRC, mess_list_lines puts the header and a line per
// table entry together, and export_mess_list prints the result. Fixed rows cover the edits, while
// the whole-list tests derive their expectations from the known-ROM table. The export tests
// compare captured output with the same lines joined.
struct NameCase {
    const char* name;
    bool keep_years;
    const char* expected_name;
    const char* expected_year;
    const char* expected_status;
};

// With keep_years false the year moves from the name to its own column; with true it stays in the
// name and the column is empty, while the other edits still apply. A "<" hides all that follows,
// so a year, "[b" or "{" behind it yields nothing. A bad dump fills the status itself, and a "{"
// group then stays in the name.
const NameCase NAME_CASES[] = {
    // Year groups.
    {"10 Yard Fight (1986) (Irem) (J)", false, "10 Yard Fight (Irem) (J)", "1986", ""},
    {"10 Yard Fight (1986) (Irem) (J)", true, "10 Yard Fight (1986) (Irem) (J)", "", ""},
    {"MSX Bunsetsu Henkan Jisyo (FS-SR022)(1985) (National) (J)", false,
     "MSX Bunsetsu Henkan Jisyo (FS-SR022) (National) (J)", "1985", ""},
    {"Kanji Rom - JIS 1st Class (For Jap. MSX-Write) (Ascii) (J)", false,
     "Kanji Rom - JIS 1st Class (For Jap. MSX-Write) (Ascii) (J)", "", ""},
    {"Game (1985-86) (Co) (J)", false, "Game (Co) (J)", "1985-86", ""},
    {"Game (19xx) (Co)", false, "Game (Co)", "19xx", ""},
    {"Game (2001) (Co)", false, "Game (Co)", "2001", ""},
    {"Game (2003) (2000)", false, "Game (2003)", "2000", ""},        // (2000) is tried first
    {"Game (2000) (1999)", false, "Game (2000)", "1999", ""},        // any (19 wins
    {"Game (19 Sep) (2000)", false, "Game (19 Sep) (2000)", "", ""},  // an unclosed (19 stops the search
    {"Game (2004) (Co)", false, "Game (2004) (Co)", "", ""},
    {"(1986) Game", false, " Game", "1986", ""},                     // nothing before it to remove
    {"Game  (1986)", false, "Game ", "1986", ""},                    // one blank goes, not two
    // Groups that reach the end of the name: nothing is read past it.
    {"Game (19", false, "Game (19", "", ""},
    {"Game (1986", false, "Game (1986", "", ""},
    {"Game (1985-8", false, "Game (1985-8", "", ""},
    {"Game (1985-86)", false, "Game", "1985-86", ""},

    // Bad dumps.
    {"Game (1986) (Co) (J) [b1]", false, "Game (Co) (J)", "1986", "Known Bad Dump"},
    {"Game (1986) (Co) (J) [b1]", true, "Game (1986) (Co) (J) [b1]", "", "Known Bad Dump"},
    {"Game (Co) [b1] [a1]", false, "Game (Co) [a1]", "", "Known Bad Dump"},
    {"[b]Game", false, "Game", "", "Known Bad Dump"},
    {"Game (Co) [b1 never closed", false, "Game (Co)", "", "Known Bad Dump"},
    {"Game [b", false, "Game", "", "Known Bad Dump"},
    {"Game (Co) [b1] {Preliminary}", false, "Game (Co) {Preliminary}", "", "Known Bad Dump"},

    // Status groups.
    {"Game (1986) (Co) {Imperfect sound}", false, "Game (Co) ", "1986", "Imperfect sound"},
    {"Game (1986) {Imperfect sound} (J)", true, "Game (1986) ", "", "Imperfect sound"},
    {"Game {Never closed", false, "Game ", "", "Never closed"},
    {"Game {", false, "Game ", "", ""},
    {"Game {}", false, "Game ", "", ""},
    {"Game } {ok}", false, "Game } ", "", "ok"},  // the "}" must follow the "{"
    {"Game {a{b}c}", false, "Game ", "", "a{b"},

    // Cuts.
    {"Game (1986) (Co) <not shown> (J)", false, "Game (Co) ", "1986", ""},
    {"Game <hides (1986) [b1] {x}", false, "Game ", "", ""},
    {"Game (1986) <x", true, "Game (1986) ", "", ""},
    {"<all gone", false, "", "", ""},

    {"", false, "", "", ""},
    {"", true, "", "", ""},
};

TEST(MessFieldsFor, EditsNamesAsTheListNeeds)
{
    for (const NameCase& c : NAME_CASES) {
        MessFields fields = mess_fields_for(c.name, c.keep_years);
        SCOPED_TRACE(std::string("name: \"") + c.name + "\"" + (c.keep_years ? " (keep years)" : ""));
        EXPECT_EQ(fields.name, c.expected_name);
        EXPECT_EQ(fields.year, c.expected_year);
        EXPECT_EQ(fields.status, c.expected_status);
    }
}

TEST(MessLineFor, WritesTheColumnsInOrder)
{
    EXPECT_EQ(mess_line_for("4e20d256", "10 Yard Fight (1986) (Irem) (J)", false),
              "4e20d256= 10 Yard Fight (Irem) (J) | 1986 | | \n");
    // An empty year leaves two blanks between its bars.
    EXPECT_EQ(mess_line_for("4e20d256", "10 Yard Fight (1986) (Irem) (J)", true),
              "4e20d256= 10 Yard Fight (1986) (Irem) (J) |  | | \n");
    // The bad dump takes the status column, so {Slow} stays in the name.
    EXPECT_EQ(mess_line_for("0c989ad1", "Game (1986) [b2] {Slow}", false),
              "0c989ad1= Game {Slow} | 1986 | | Known Bad Dump\n");
    // Without a bad dump {Slow} becomes the status and the name is cut at the brace; the blank
    // left in "Game " and the one before the bar make two.
    EXPECT_EQ(mess_line_for("00000000", "Game (1986) {Slow}", false), "00000000= Game  | 1986 | | Slow\n");
    EXPECT_EQ(mess_line_for("ffffffff", "", false), "ffffffff=  |  | | \n");
}

// Each string is one element of mess_list_lines, newlines included; the last opens with a blank
// line, so the four elements print as five lines.
const std::vector<std::string> HEADER_LINES = {
    "# This MESS CRC file was generated from Vellmor's Zarn databases (0.999.3 BETA)\n",
    "# Please keep this notice intact if editing this file\n",
    "# crc= Game Name | Year | Manufacturer | Emulation Status\n",
    "\n[MSX1]\n",
};

// Splits "<crc>= <name> | <year> | | <status>\n" into its columns; the names of the table
// hold no "|".
struct ListColumns {
    std::string crc, name, year, manufacturer, status;
};

// Returns false, with out untouched, when the line does not have the expected form. For "4e20d256=
// Game | 1986 | | " and a newline the bars are found at 14, 21 and 24, giving "Game", "1986" and
// two empty columns.
bool split_list_line(const std::string& line, ListColumns& out)
{
    size_t eq = line.find("= ");
    size_t bar1 = line.find(" | ");
    // npos is handed on instead of being added to: npos + 3 would wrap round to 2 and search from
    // near the start. Testing bar3 alone then covers all three bars.
    size_t bar2 = bar1 == std::string::npos ? bar1 : line.find(" | ", bar1 + 3);
    // With an empty manufacturer the blank before the third bar already belongs to the second
    // separator, so only "| " is looked for.
    size_t bar3 = bar2 == std::string::npos ? bar2 : line.find("| ", bar2 + 3);
    // An eq of 8 means eight CRC characters; being tested first, it also keeps back() away from an
    // empty line.
    if (eq != 8 || bar3 == std::string::npos || line.back() != '\n') {
        return false;
    }
    out.crc = line.substr(0, 8);
    out.name = line.substr(10, bar1 - 10);
    out.year = line.substr(bar1 + 3, bar2 - bar1 - 3);
    out.manufacturer = line.substr(bar2 + 3, bar3 - bar2 - 3);
    out.status = line.substr(bar3 + 2, line.size() - bar3 - 3);
    return true;
}

bool has(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

// The expectations come from the table itself, so they hold for any table.
TEST(MessListLines, KeepYearsGivesEveryTableNameWhole)
{
    std::vector<std::string> lines = mess_list_lines(true);
    ASSERT_EQ(lines.size(), static_cast<size_t>(KNOWN_ROM_COUNT) + HEADER_LINES.size());
    for (size_t i = 0; i < HEADER_LINES.size(); ++i) {
        EXPECT_EQ(lines[i], HEADER_LINES[i]);
    }
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        std::string name = known_rom_name(i);
        // These marks cause edits even when years are kept.
        if (has(name, "<") || has(name, "{") || has(name, "[b")) {
            continue;  // edited names are covered by the cases above
        }
        // A table entry starts with its eight CRC digits, which are taken without the rest of the
        // text.
        std::string crc(KNOWN_ROM_TABLE[i], 8);
        EXPECT_EQ(lines[HEADER_LINES.size() + i], crc + "= " + name + " |  | | \n") << "entry " << i;
    }
}

TEST(MessListLines, WithoutKeepYearsTakesTheYearOutOfEveryTableName)
{
    std::vector<std::string> lines = mess_list_lines(false);
    ASSERT_EQ(lines.size(), static_cast<size_t>(KNOWN_ROM_COUNT) + HEADER_LINES.size());
    for (size_t i = 0; i < HEADER_LINES.size(); ++i) {
        EXPECT_EQ(lines[i], HEADER_LINES[i]);
    }
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        std::string name = known_rom_name(i);
        const std::string& line = lines[HEADER_LINES.size() + i];
        ListColumns columns;
        // ASSERT rather than EXPECT, because the columns are not filled in when the split fails.
        ASSERT_TRUE(split_list_line(line, columns)) << "entry " << i << ": " << line;
        EXPECT_EQ(columns.crc, std::string(KNOWN_ROM_TABLE[i], 8)) << "entry " << i;
        EXPECT_EQ(columns.manufacturer, "") << "entry " << i;
        if (has(name, "<") || has(name, "{") || has(name, "[b")) {
            continue;
        }
        EXPECT_EQ(columns.status, "") << "entry " << i;
        if (columns.year.empty()) {
            // No year may be missed: an empty column is accepted only for a name without "(19".
            EXPECT_FALSE(has(name, "(19")) << "entry " << i << ": " << name;
            EXPECT_EQ(columns.name, name) << "entry " << i;
            continue;
        }
        // Putting the group back where it was gives the table's name.
        std::string group = "(" + columns.year + ")";
        size_t at = name.find(group);
        ASSERT_NE(at, std::string::npos) << "entry " << i << ": " << name;
        std::string without = name;
        // The blank before the group goes with it: "Game (1986) (Co)" loses " (1986)", 7
        // characters from position 4, and becomes "Game (Co)". A group at the start of the name
        // has no blank to take.
        bool blank_before = at > 0 && name[at - 1] == ' ';
        without.erase(blank_before ? at - 1 : at, group.size() + (blank_before ? 1 : 0));
        EXPECT_EQ(columns.name, without) << "entry " << i;
        // Four characters for "1986", seven for "1985-86".
        EXPECT_TRUE(columns.year.size() == 4 || columns.year.size() == 7) << "entry " << i;
    }
}

// export_mess_list writes the list through the console messages: standard output holds
// exactly the list, and quiet silences it.
std::string captured_export(bool keep_years, bool quiet)
{
    RunSettings rs;
    rs.opt_mess_export = 1;
    rs.opt_mess_keep_years = keep_years;
    rs.opt_quiet = quiet;
    testing::internal::CaptureStdout();
    export_mess_list(rs);
    // Pushes text still held by stdio into the capture before it is read.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// No separator is added, as each line carries its own newline.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

TEST(ExportMessList, WritesOnlyTheListToStandardOutput)
{
    EXPECT_EQ(captured_export(false, false), joined(mess_list_lines(false)));
    EXPECT_EQ(captured_export(true, false), joined(mess_list_lines(true)));
}

TEST(ExportMessList, QuietWritesNothing)
{
    EXPECT_EQ(captured_export(false, true), "");
}

}  // namespace

// Target name shaping: the force63, forcexbox, sepX and nosep rules, alone and combined.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run/run_settings.h"
#include "rename/name_shaping.h"
#include "romdata/known_rom_table.h"

namespace {

// Everything is off by default, so a case names just the options it is about. Designated
// initializers must follow the order of these fields.
struct ShapeOptions {
    bool force63 = false;
    bool forcexbox = false;
    bool sep = false;
    bool nosep = false;
    char sep_char = ' ';
};

// Builds fresh settings for each call. Fields not set here keep the defaults of RunSettings.
RunSettings settings_with(const ShapeOptions& options)
{
    RunSettings rs;
    rs.opt_force63 = options.force63;
    rs.opt_forcexbox = options.forcexbox;
    rs.opt_sep = options.sep;
    rs.opt_nosep = options.nosep;
    rs.sep_char = options.sep_char;
    return rs;
}

struct ShapeCase {
    const char* what;
    ShapeOptions options;
    std::string input;
    std::string expected;
};

// For force63, a name over 60 characters first loses its blanks. If 60 or more remain, "][" pairs
// are merged, and if that is not enough the name becomes its first 21 characters, "..", and its
// last 36, 59 in all. For forcexbox, + , ; and = go first; a name still over 38 loses its blanks,
// then its "][" pairs, and is at last cut to its first 25 and last 13 characters. The separator
// comes last, so it finds blanks only in names that were short enough to keep them.
const ShapeCase SHAPE_CASES[] = {
    {"no option leaves a long name alone", {},
     "Disk BASIC 1.0 (For HBD-F1 HB-F900 HB-F1XD HB-F1XDmk2) (1987) (Sony) (J)",
     "Disk BASIC 1.0 (For HBD-F1 HB-F900 HB-F1XD HB-F1XDmk2) (1987) (Sony) (J)"},

    // Joliet. Each input's length is what the case is about: 60, 61, 64, 66 characters.
    {"force63: the 72-character table name is cut with a marker", {.force63 = true},
     "Disk BASIC 1.0 (For HBD-F1 HB-F900 HB-F1XD HB-F1XDmk2) (1987) (Sony) (J)",
     "DiskBASIC1.0(ForHBD-F..900HB-F1XDHB-F1XDmk2)(1987)(Sony)(J)"},
    {"force63: exactly 60 characters keep their blanks", {.force63 = true},
     "Title With Nine Blanks In Itxxxx (1986) (Some Soft) (J) [a1]",
     "Title With Nine Blanks In Itxxxx (1986) (Some Soft) (J) [a1]"},
    {"force63: 61 characters without blanks are cut to 21 + .. + 36", {.force63 = true},
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012345678",
     "ABCDEFGHIJKLMNOPQRSTU..Zabcdefghijklmnopqrstuvwxyz012345678"},
    {"force63: 64 characters with 6 blanks lose the blanks only", {.force63 = true},
     "Title Of Sixty Fourxxxxxxxxxxxxxxxxxxxxxxxxxx (1988) (Maker) (J)",
     "TitleOfSixtyFourxxxxxxxxxxxxxxxxxxxxxxxxxx(1988)(Maker)(J)"},
    {"force63: 60 without blanks and a ][ pair merges instead of cutting", {.force63 = true},
     "Title With Blanksxxxxxxxxxxxxxxxxxxxxxxx (1987) (Soft) (J) [a1][h]",
     "TitleWithBlanksxxxxxxxxxxxxxxxxxxxxxxx(1987)(Soft)(J)[a1h]"},
    {"force63: 60 without blanks and no ][ pair is cut to 59", {.force63 = true},
     "Title With Blanksxxxxxxxxxxxxxxxxxxxxxxxxxx (1987) (Soft) (J) [a1]",
     "TitleWithBlanksxxxxxx..xxxxxxxxxxxxxxxxx(1987)(Soft)(J)[a1]"},
    {"force63: merging that is not enough is followed by the cut", {.force63 = true},
     "Title With Blanksxxxxxxxxxxxxxxxxxxxxxxxxxxxx (1987) (Soft) (J) [a1][h][t1]",
     "TitleWithBlanksxxxxxx..xxxxxxxxxxxxxx(1987)(Soft)(J)[a1ht1]"},
    {"force63 with sep_: the separator finds no blank left", {.force63 = true, .sep = true, .sep_char = '_'},
     "Title Of Sixty Fourxxxxxxxxxxxxxxxxxxxxxxxxxx (1988) (Maker) (J)",
     "TitleOfSixtyFourxxxxxxxxxxxxxxxxxxxxxxxxxx(1988)(Maker)(J)"},
    {"force63 with sep_: a short name keeps its blanks for the separator",
     {.force63 = true, .sep = true, .sep_char = '_'},
     "Zoom 909 (1985) (Pony Cannon) (J)", "Zoom_909_(1985)_(Pony_Cannon)_(J)"},

    // FATX.
    {"forcexbox: every + , ; = goes, also in runs", {.forcexbox = true}, "a++b,,c", "abc"},
    {"forcexbox: ; and = go too, blanks stay", {.forcexbox = true}, "a;b = c", "ab  c"},
    {"forcexbox: a short name keeps its blanks", {.forcexbox = true},
     "Black Onyx 1, The (1985) (Ascii) (J)", "Black Onyx 1 The (1985) (Ascii) (J)"},
    {"forcexbox: 38 characters after the comma goes keep their blanks", {.forcexbox = true},
     "Title, Namexxxxxxxxxxxx (1986) (Co) (J)", "Title Namexxxxxxxxxxxx (1986) (Co) (J)"},
    {"forcexbox: 39 characters lose their blanks", {.forcexbox = true},
     "Title Namexxxxxxxxxxxxx (1986) (Co) (J)", "TitleNamexxxxxxxxxxxxx(1986)(Co)(J)"},
    {"forcexbox: a long name is cut to 25 + 13 with no marker", {.forcexbox = true},
     "3D Golf Simulation - Normal (1983) (T&E Soft) (J) [a1]", "3DGolfSimulation-Normal(1ESoft)(J)[a1]"},
    {"forcexbox: merging the groups can make the cut unneeded", {.forcexbox = true},
     "Title Namexxxxxxxxxxxxxx (1986) (Co) [a1][h]", "TitleNamexxxxxxxxxxxxxx(1986)(Co)[a1h]"},
    {"forcexbox with sep_: blanks of a short name become _", {.forcexbox = true, .sep = true, .sep_char = '_'},
     "Black Onyx 1, The (1985) (Ascii) (J)", "Black_Onyx_1_The_(1985)_(Ascii)_(J)"},
    {"forcexbox with sep_: a long name has no blank left for it",
     {.forcexbox = true, .sep = true, .sep_char = '_'},
     "3D Golf Simulation - Normal (1983) (T&E Soft) (J) [a1]", "3DGolfSimulation-Normal(1ESoft)(J)[a1]"},

    // Separator.
    {"sepX replaces blanks and nothing else", {.sep = true, .sep_char = '-'},
     "A B,C+D [a1][h] ", "A-B,C+D-[a1][h]-"},
    {"sepX with a blank changes nothing", {.sep = true, .sep_char = ' '}, "A B  C", "A B  C"},
    {"nosep deletes every blank, also in runs", {.sep = true, .nosep = true}, "  A B  C  ", "ABC"},
    {"nosep on a name without blanks changes nothing", {.sep = true, .nosep = true}, "A,B+C", "A,B+C"},
    {"nosep without opt_sep does nothing", {.nosep = true}, "A B", "A B"},

    {"an empty name stays empty under every rule",
     {.force63 = true, .forcexbox = true, .sep = true, .nosep = true}, "", ""},
};

// Failures and test listings show the case's description instead of its bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.what; }

// Runs one test for each row of SHAPE_CASES. The PrintTo above has to stay in the namespace of
// ShapeCase, because gtest finds it by argument-dependent lookup.
class ShapeTargetName : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTargetName, GivesTheExpectedName)
{
    const ShapeCase& c = GetParam();
    RunSettings rs = settings_with(c.options);
    EXPECT_EQ(shape_target_name(rs, c.input), c.expected) << c.what;
}

// With no name generator, gtest numbers the cases by their place in the table, so a row put in the
// middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, ShapeTargetName, testing::ValuesIn(SHAPE_CASES));

TEST(FitJolietName, DeletesBlanksEvenWhenNoCutFollows)
{
    // shape_target_name only calls it for names over 60, but the rule itself always
    // removes the blanks.
    EXPECT_EQ(fit_joliet_name("A B C"), "ABC");
    EXPECT_EQ(fit_joliet_name(""), "");
}

TEST(FitFatxName, KeepsBlanksOfAShortName)
{
    // The comma is deleted whatever the length, but five characters are far below the limit, so
    // the blanks stay.
    EXPECT_EQ(fit_fatx_name("A B, C"), "A B C");
}

// The name returned is ignored; what counts is that the settings are unchanged. One settings
// object serves many names, as in the table test below, so a call that switched an option would
// spoil the names after it.
TEST(ShapeTargetName, LeavesTheSettingsAlone)
{
    RunSettings rs = settings_with({.force63 = true, .sep = true, .sep_char = '_'});
    shape_target_name(rs, "A Name (1986) (Co) (J)");
    EXPECT_TRUE(rs.opt_force63);
    EXPECT_FALSE(rs.opt_forcexbox);
    EXPECT_TRUE(rs.opt_sep);
    EXPECT_FALSE(rs.opt_nosep);
    EXPECT_EQ(rs.sep_char, '_');
}

struct MergeCase {
    std::string input;
    std::string expected;
};

// Merging goes on until no "][" is left. In "]][[" the middle pair goes first, the outer brackets
// then meet as a new pair, and nothing remains; "a]]][[[b" takes three such steps. A single pass
// that did not look back would leave "][" behind. Brackets facing the other way, or all alike, are
// no pair.
TEST(MergeBracketGroups, DeletesEveryAdjacentPair)
{
    const MergeCase cases[] = {
        {"[a1][h]", "[a1h]"},
        {"(J) [b1][t2][h]", "(J) [b1t2h]"},
        {"x][y", "xy"},
        {"]][[", ""},          // the pair that forms by the first deletion goes too
        {"a]]][[[b", "ab"},
        {"]]", "]]"},
        {"[[", "[["},
        {"[a] [b]", "[a] [b]"},  // a blank between the groups keeps them apart
        {"No Brackets (1986)", "No Brackets (1986)"},
        {"", ""},
    };
    for (const MergeCase& c : cases) {
        // The function changes its argument in place, so each case works on a copy and the input
        // stays whole for the message.
        std::string name = c.input;
        merge_bracket_groups(name);
        EXPECT_EQ(name, c.expected) << "input: " << c.input;
    }
}

// Every entry of the built-in table, whatever the table holds, must come out within the
// limits of each file system.
TEST(ShapeTargetName, FitsEveryTableNameIntoTheLimits)
{
    RunSettings joliet = settings_with({.force63 = true});
    RunSettings fatx = settings_with({.forcexbox = true});
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        std::string name = known_rom_name(i);
        std::string for_cd = shape_target_name(joliet, name);
        // The limit that decides whether a name is shaped is not the one its result is held to. At
        // or below JOLIET_SHAPE_LIMIT the name must come back unchanged, blanks included. Above it
        // the result must fit JOLIET_MAX_NAME and hold no blank, since blanks are the first thing
        // to go.
        if (name.size() <= JOLIET_SHAPE_LIMIT) {
            EXPECT_EQ(for_cd, name) << "entry " << i;
        } else {
            EXPECT_LE(for_cd.size(), JOLIET_MAX_NAME) << "entry " << i;
            EXPECT_EQ(for_cd.find(' '), std::string::npos) << "entry " << i;
        }
        std::string for_xbox = shape_target_name(fatx, name);
        // There is no branch for short names here: forbidden characters are removed at any length,
        // so even a short name may differ from its table entry. Both checks therefore apply to
        // every entry.
        EXPECT_LE(for_xbox.size(), FATX_MAX_NAME) << "entry " << i;
        EXPECT_EQ(for_xbox.find_first_of(FATX_FORBIDDEN), std::string::npos) << "entry " << i;
    }
}

}  // namespace

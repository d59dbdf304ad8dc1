// The word table, the conflict rules and the mode count.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "run/run_settings.h"

namespace {

// Names of every option field that is not at its initial value, in a fixed order, so a
// table row can say exactly what a command line sets.
std::string describe(const RunSettings& rs)
{
    // Fields are tested in a fixed order, so the result follows this list and not the command
    // line: "quiet rename" still gives "rename quiet". Changing the order here breaks the expected
    // texts of the word table.
    std::string out;
    auto flag = [&out](bool on, const char* name) {
        if (on) {
            out += out.empty() ? "" : " ";
            out += name;
        }
    };
    flag(rs.opt_rename, "rename");
    flag(rs.opt_move, "move");
    flag(rs.opt_inplace, "inplace");
    flag(rs.opt_offload, "offload");
    flag(rs.opt_scan, "scan");
    flag(rs.opt_scannew, "scannew");
    flag(rs.opt_list, "list");
    flag(rs.opt_recurse_list, "recurse_list");
    flag(rs.opt_recurse_scan, "recurse_scan");
    flag(rs.opt_audit, "audit");
    flag(rs.audit1, "audit1");
    flag(rs.audit2, "audit2");
    flag(rs.audit3, "audit3");
    flag(rs.audit4, "audit4");
    flag(rs.audit5, "audit5");
    // One field yields two names: 1 means the mess export was asked for, and 2 is the value the
    // conflict rules leave behind.
    flag(rs.opt_mess_export == 1, "mess");
    flag(rs.opt_mess_export == 2, "conflict");
    flag(rs.opt_mess_keep_years, "keep_years");
    flag(rs.opt_banner_only, "banner");
    flag(rs.opt_quiet, "quiet");
    flag(rs.opt_logmsgs, "logmsgs");
    flag(rs.opt_nodb, "nodb");
    flag(rs.opt_deep, "deep");
    flag(rs.opt_dirs, "dirs");
    flag(rs.opt_sep, "sep");
    // A blank is the initial separator, so the word "sep " shows up as "sep" alone, while "sep_"
    // adds "sep_char=_".
    if (rs.sep_char != ' ') {
        out += std::string(out.empty() ? "" : " ") + "sep_char=" + rs.sep_char;
    }
    flag(rs.opt_nosep, "nosep");
    flag(rs.opt_force63, "force63");
    flag(rs.opt_forcexbox, "forcexbox");
    flag(rs.opt_changes, "changes");
    // This field starts out true, so the test is inverted and the name appears once a word has
    // cleared it.
    flag(!rs.changes_log_all, "changes_new_only");
    flag(rs.opt_changes_reversed, "reversed");
    flag(rs.opt_oldformat, "oldformat");
    if (rs.config_section != "[MSX1]") {
        out += std::string(out.empty() ? "" : " ") + "section=" + rs.config_section;
    }
    return out;
}

// One row of the word table. The words leave out the program name, accepted is the result of the
// parser, and sets is the exact text describe() must give afterwards, in its order and with single
// blanks.
struct ParseCase {
    std::vector<std::string> words;
    bool accepted;
    std::string sets;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ParseCase. The quotes make an empty word or the trailing blank of "sep " visible in a failure
// message.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    for (const auto& w : c.words) {
        *os << "'" << w << "' ";
    }
}

// Puts a program name in front, because the words proper start at index 1. The pointers in argv
// borrow from the strings in words, which must therefore outlive the call.
bool parse(RunSettings& rs, const std::vector<std::string>& words)
{
    std::vector<const char*> argv{"ZarnMSX1"};
    for (const auto& w : words) {
        argv.push_back(w.c_str());
    }
    return parse_options(rs, static_cast<int>(argv.size()), argv.data());
}

class WordTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WordTable, SetsExactlyTheFieldsOfItsRows)
{
    const ParseCase& c = GetParam();
    RunSettings rs;
    bool accepted = parse(rs, c.words);
    EXPECT_EQ(accepted, c.accepted);
    // The fields are compared for rejected lines too, since words taken before or during the
    // failure leave their mark: "rename bogus quiet" is refused, yet rename stays set and quiet is
    // not.
    EXPECT_EQ(describe(rs), c.sets);
}

// Each row starts from fresh settings, so rows can be added or moved freely. To trace a conflict
// row: "sep_ nosep" sets opt_sep, sep_char and opt_nosep, then the conflict rule sets
// opt_mess_export to 2. As describe() tests that field before the separator fields, "conflict"
// comes first in the expected text.
INSTANTIATE_TEST_SUITE_P(
    Words, WordTable,
    ::testing::Values(
        // Modes, in any letter case, recognised by length and a few letters only.
        ParseCase{{"rename"}, true, "rename"}, ParseCase{{"ReNaMe"}, true, "rename"},
        ParseCase{{"run"}, true, "rename"}, ParseCase{{"rxnxxx"}, true, "rename"},
        ParseCase{{"renamex"}, false, "rename"},  // seven characters: rejected, flag stays
        ParseCase{{"quiet", "rename"}, true, "rename quiet"},
        ParseCase{{"list"}, true, "list"}, ParseCase{{"LISTD"}, true, "list recurse_list"},
        ParseCase{{"lista"}, false, "list"}, ParseCase{{"lis"}, false, ""},
        ParseCase{{"move"}, true, "rename move"}, ParseCase{{"rename", "move"}, true, "rename move"},
        ParseCase{{"inplace"}, true, "rename inplace"},
        ParseCase{{"scan"}, true, "scan"}, ParseCase{{"scand"}, true, "scan recurse_scan"},
        ParseCase{{"scann"}, true, "scan scannew"}, ParseCase{{"scannew"}, true, "scan scannew"},
        ParseCase{{"scannewd"}, true, "scan scannew recurse_scan"},
        ParseCase{{"audit"}, true, "audit audit1"}, ParseCase{{"audit1"}, true, "audit audit1"},
        ParseCase{{"AUDIT4"}, true, "audit audit4"}, ParseCase{{"audit+"}, true, "audit"},
        ParseCase{{"messcrcs"}, false, ""}, ParseCase{{"mxxxxxxxs"}, true, "mess"},
        ParseCase{{"mxxxcxxxxxx"}, true, "mess keep_years"},
        ParseCase{{"vxxxxxn"}, true, "banner"},
        // The offload word: counted once by the move row, then turns rename off.
        ParseCase{{"moxxix"}, true, "move offload scan recurse_scan"},
        // Modifiers.
        ParseCase{{"q"}, true, "quiet"}, ParseCase{{"Quux"}, true, "quiet"},
        ParseCase{{"logmsgs"}, true, "logmsgs"}, ParseCase{{"nodb"}, true, "nodb"},
        ParseCase{{"deep"}, true, "deep"}, ParseCase{{"dirs"}, true, "dirs"},
        ParseCase{{"oldformat"}, true, "oldformat"}, ParseCase{{"olds"}, true, "oldformat"},
        ParseCase{{"sep_"}, true, "sep sep_char=_"}, ParseCase{{"sep_", "sep."}, true, "sep sep_char=."},
        // sepN is also a scan word: its fourth letter is N.
        ParseCase{{"sepn"}, true, "scan sep sep_char=n"},
        ParseCase{{"nosep"}, true, "sep nosep"},
        ParseCase{{"force63"}, true, "force63"}, ParseCase{{"forcexbox"}, true, "forcexbox"},
        ParseCase{{"force63", "forcexbox"}, true, "forcexbox"},
        ParseCase{{"forcexbox", "force63"}, true, "force63"},
        ParseCase{{"changes"}, true, "changes"}, ParseCase{{"changes-"}, true, "changes reversed"},
        ParseCase{{"changesnew"}, true, "changes changes_new_only"},
        ParseCase{{"changesnew-"}, true, "changes changes_new_only reversed"},
        // The section word consumes its argument, which is not examined as a word.
        ParseCase{{"config", "rename"}, true, "section=[rename]"},
        ParseCase{{"config", "MSX2", "list"}, true, "list section=[MSX2]"},
        ParseCase{{"config"}, false, ""}, ParseCase{{"config", ""}, false, ""},
        // The convert word prints its line and counts nothing: unknown.
        ParseCase{{"convert"}, false, ""},
        // Parsing stops at the first unknown word; the words after it are not examined.
        ParseCase{{"rename", "bogus", "quiet"}, false, "rename"},
        ParseCase{{""}, false, ""},
        // Conflicts, in either order.
        ParseCase{{"sep_", "nosep"}, true, "conflict sep sep_char=_ nosep"},
        ParseCase{{"nosep", "sep_"}, true, "conflict sep sep_char=_ nosep"},
        ParseCase{{"sep ", "nosep"}, true, "sep nosep"},  // a blank separator does not clash
        ParseCase{{"dirs", "inplace"}, true, "rename inplace conflict dirs"},
        ParseCase{{"inplace", "move"}, true, "rename move inplace conflict"},
        ParseCase{{"moxxix", "inplace"}, true, "rename move inplace offload scan recurse_scan conflict"}));

// The limit of 127 characters includes the brackets, so 125 of the 300 letters survive. Checking
// both ends shows that the closing bracket is kept and that the name is what gets shortened.
TEST(CommandLine, ALongSectionNameIsCutToTheSectionLimit)
{
    RunSettings rs;
    std::string name(300, 'x');
    ASSERT_TRUE(parse(rs, {"config", name, "list"}));
    EXPECT_EQ(rs.config_section.size(), 127u);
    EXPECT_EQ(rs.config_section.front(), '[');
    EXPECT_EQ(rs.config_section.back(), ']');
}

// A command line and the sum count_modes() must return for the settings it leaves.
struct ModeCase {
    std::vector<std::string> words;
    int modes;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    for (const auto& w : c.words) {
        *os << "'" << w << "' ";
    }
}

class ModeCount : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeCount, SumsTheModeFields)
{
    RunSettings rs;
    // The result of the parser is deliberately left out of the check here, because only the fields
    // it leaves behind matter to the count.
    parse(rs, GetParam().words);
    EXPECT_EQ(count_modes(rs), GetParam().modes);
}

// The expected number is a sum over fields, not a count of words: "rename move" stays at 1 like
// "rename" alone, "quiet" adds nothing, and the two clashing words "dirs inplace" reach 3. A
// change to the fields a word sets can therefore shift these numbers as well as the word table.
INSTANTIATE_TEST_SUITE_P(Modes, ModeCount,
                         ::testing::Values(ModeCase{{}, 0}, ModeCase{{"quiet"}, 0}, ModeCase{{"rename"}, 1},
                                           ModeCase{{"rename", "move"}, 1}, ModeCase{{"rename", "scan"}, 2},
                                           ModeCase{{"list", "rename"}, 2}, ModeCase{{"audit", "list"}, 2},
                                           ModeCase{{"moxxix"}, 1}, ModeCase{{"vxxxxxn"}, 1},
                                           ModeCase{{"vxxxxxn", "list"}, 2}, ModeCase{{"dirs", "inplace"}, 3},
                                           ModeCase{{"mxxxxxxxs"}, 1}));

}  // namespace

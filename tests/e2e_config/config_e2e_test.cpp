// The configuration file and the audit reports as a user sees them: the built program
// run in a sandbox, with "ZarnInfo.cfg" beside its copy. Expectations that depend on the
// built-in table are taken from the table itself.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "run/messages.h"
#include "romdata/known_rom_table.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"
#include "support/text_count.h"

namespace {

using testing_support::holds;
using testing_support::ProgramResult;
using testing_support::native_path;
using testing_support::Sandbox;

// Standard output of a run, split at the statistics line that every audit run prints
// after loading the configuration.
struct RunOutput {
    std::string before_stats;  // the configuration's messages
    std::string after_stats;   // the reports
};

// Cuts at the first newline that is directly followed by "Stats: ". Messages in front of it keep
// their own line ends, so "junk\n\nStats: ..." gives before_stats "junk\n". A wrong exit code is
// recorded as a failure but the split goes on; without the line both parts come back empty and the
// test has already failed.
RunOutput split_at_stats(const ProgramResult& result)
{
    EXPECT_EQ(result.exit_code, 0);
    RunOutput out;
    size_t stats = result.out.find("\nStats: ");
    if (stats == std::string::npos) {
        ADD_FAILURE() << "no statistics line in:\n" << result.out;
        return out;
    }
    // The search starts one past the match because the match itself begins with a newline; from
    // there the find reaches the end of the statistics line, not its start.
    size_t end = result.out.find('\n', stats + 1);
    out.before_stats = result.out.substr(0, stats);
    // The load step's own notice about a first run follows the configuration's messages.
    const std::string no_database = "Unable to open ZarnMSX1.db\n";
    // The size is compared first because the subtraction is unsigned and would wrap on a shorter
    // text. The notice is dropped just at the tail, so the same words further up would still fail
    // a test.
    if (out.before_stats.size() >= no_database.size() &&
        out.before_stats.compare(out.before_stats.size() - no_database.size(), no_database.size(), no_database) == 0) {
        out.before_stats.resize(out.before_stats.size() - no_database.size());
    }
    out.after_stats = end == std::string::npos ? "" : result.out.substr(end + 1);
    return out;
}

RunOutput run_split(const Sandbox& box, const std::vector<std::string>& args)
{
    return split_at_stats(box.run(args));
}

// The path must equal, character for character, the one the program prints, so links in the folder
// are resolved first. canonical throws on a path that does not exist; that is why it gets the
// folder and the file name is added afterwards, as some tests write no configuration.
std::string config_path(const Sandbox& box)
{
    return (std::filesystem::canonical(box.program_dir()) / "ZarnInfo.cfg").string();
}

std::string cannot_open(const Sandbox& box)
{
    return "Cannot open " + config_path(box) + ", Using Default Settings\n";
}

// Gives a std::string so that callers can join it with "+"; two plain character pointers could not
// be added.
std::string name_at(int index) { return known_rom_name(index); }


// Builds the expected text from the table with the limit at 60: a name of 60 characters passes,
// one of 61 is listed as "[061] name". A list is closed by a blank line, an empty one is replaced
// by the "No errors found" line.
std::string name_length_report()
{
    std::string report = "Joliet CD filename length errors:\n";
    bool listed = false;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        size_t length = std::strlen(known_rom_name(i));
        if (length > 60) {
            report += format_text("[%03d] %s\n", static_cast<int>(length), known_rom_name(i));
            listed = true;
        }
    }
    return report + (listed ? "\n" : "No errors found\n");
}

// What the bracket report shows for one name: each group from its opening to its
// closing character on a line of its own, and the report line for an unbalanced name.
std::string bracket_lines(const std::string& name, char opening, char closing, bool quiet)
{
    std::string shown;
    int depth = 0;
    for (char c : name) {
        // The depth rises before the character is copied and falls after it, so both brackets
        // belong to the group: "Foo (A(B)) x" gives "(A(B))" and a line end. Nested groups stay on
        // the line of the outer one.
        depth += c == opening;
        if (depth != 0 && !quiet) {
            shown += c;
        }
        // The decrement stands before the quiet test so that depth is kept in quiet mode too. A
        // stray closing character takes depth to -1, which is not 0, so the text behind it is
        // copied as well.
        if (c == closing && --depth == 0 && !quiet) {
            shown += '\n';
        }
    }
    // Printed in quiet mode too. No line end comes first: for "(J" the loud form is "(J" followed
    // at once by "unmatched () (J".
    if (depth != 0) {
        shown += format_text("unmatched %c%c %s\n", opening, closing, name.c_str());
    }
    return shown;
}

std::string bracket_report(char opening, char closing, bool quiet)
{
    std::string report;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        report += bracket_lines(name_at(i), opening, closing, quiet);
    }
    return report;
}

// The leading newline belongs to the heading, so it also sets a blank line between this report and
// one printed before it.
const char* const PATTERN_HEADING = "\n Matches  Pattern\n\n";

TEST(AuditE2e, AuditAndAudit1GiveTheNameLengthReport)
{
    Sandbox box;
    EXPECT_EQ(run_split(box, {"audit"}).after_stats, name_length_report());
    EXPECT_EQ(run_split(box, {"AUDIT1"}).after_stats, name_length_report());
}

// The words ask for audit5 first, yet the name length report must come first. With no
// configuration there are no patterns, so the heading is followed directly by the count, and that
// count is the whole table.
TEST(AuditE2e, ReportsRunInTheirOwnOrderWhateverTheWordOrder)
{
    Sandbox box;
    RunOutput out = run_split(box, {"audit5", "audit1"});
    EXPECT_EQ(out.after_stats, name_length_report() + PATTERN_HEADING +
                                   format_text("\n%d Unmatched Entries (use audit2 to list)\n", KNOWN_ROM_COUNT));
}

// The run still loads, prints the statistics line and exits with 0. Other tests use this word to
// look at the configuration's messages with no report behind them.
TEST(AuditE2e, AnAuditWordThatSelectsNoReportPrintsNone)
{
    Sandbox box;
    EXPECT_EQ(run_split(box, {"audit+"}).after_stats, "");
}

// The file is opened twice, once at the load and once by audit2, so its message is expected on
// both sides of the statistics. The comparison of before_stats is exact and relies on
// split_at_stats having taken off the database notice.
TEST(AuditE2e, WithoutAConfigurationAudit2ReportsTheMissingFileAgain)
{
    Sandbox box;
    RunOutput out = run_split(box, {"audit2"});
    EXPECT_EQ(out.before_stats, cannot_open(box));
    EXPECT_EQ(out.after_stats, "Unmatched listings in ZarnInfo.cfg\n" + cannot_open(box) +
                                   "ZarnInfo.cfg not found or no entries for [MSX1]\n");
}

// A pattern picks each name that contains it, so the expected list leaves out the first name and
// longer names that hold it. Names follow in table order, and a file without faults must leave
// before_stats empty.
TEST(AuditE2e, Audit2ListsTheEntriesNoPatternPicks)
{
    Sandbox box;
    std::string first = name_at(0);
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n" + first + ":First\n");
    std::string expected = "Unmatched listings in ZarnInfo.cfg\n";
    bool listed = false;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        if (!holds(name_at(i), first)) {
            expected += name_at(i) + "\n";
            listed = true;
        }
    }
    expected += listed ? "\n" : "[None found]\n";
    RunOutput out = run_split(box, {"audit2"});
    EXPECT_EQ(out.before_stats, "");
    EXPECT_EQ(out.after_stats, expected);

    // "*" takes whatever "Konami" leaves over, so the list is empty and the closing line changes
    // from a blank one to "[None found]".
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nKonami:K\n*:All\n");
    EXPECT_EQ(run_split(box, {"audit2"}).after_stats, "Unmatched listings in ZarnInfo.cfg\n[None found]\n");
}

// The "*" record behind the empty pattern would match the whole table, so this message shows that
// reading stopped at the first record. Unlike the run with no file, no "Cannot open" line is
// expected here.
TEST(AuditE2e, AnEmptyFirstPatternCountsAsNoEntries)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n:Empty\n*:All\n");
    EXPECT_EQ(run_split(box, {"audit2"}).after_stats,
              "Unmatched listings in ZarnInfo.cfg\nZarnInfo.cfg not found or no entries for [MSX1]\n");
}

// The two sections hold opposite contents: reading [MSX1] by mistake would give "[None found]".
// The second run puts the section word behind audit2, so the choice must be made before the report
// runs, whatever the word order.
TEST(AuditE2e, TheSectionWordChoosesTheSectionTheAuditsRead)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n*:All\n[NES]\n");
    EXPECT_EQ(run_split(box, {"config", "NES", "audit2"}).after_stats,
              "Unmatched listings in ZarnInfo.cfg\nZarnInfo.cfg not found or no entries for [NES]\n");
    box.write_program_file("ZarnInfo.cfg", "[NES]\n*:All\n");
    EXPECT_EQ(run_split(box, {"audit2", "config", "NES"}).after_stats,
              "Unmatched listings in ZarnInfo.cfg\n[None found]\n");
}

TEST(AuditE2e, Audit3And4ShowEveryBracketGroup)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n");
    EXPECT_EQ(run_split(box, {"audit3"}).after_stats, bracket_report('(', ')', false));
    EXPECT_EQ(run_split(box, {"audit4"}).after_stats, bracket_report('[', ']', false));
    // Parentheses come before square brackets although audit4 is named first.
    EXPECT_EQ(run_split(box, {"audit4", "audit3"}).after_stats,
              bracket_report('(', ')', false) + bracket_report('[', ']', false));
}

// Standard output must be empty, so the log's text is put into result.out and split in the same
// way. In the log the balanced groups are gone and just the "unmatched" lines are left,
// parentheses first.
TEST(AuditE2e, QuietBracketReportsKeepOnlyTheUnbalancedNamesInTheLog)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n");
    ProgramResult result = box.run({"quiet", "logmsgs", "audit3", "audit4"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    result.out = box.read_text("MSX1Msgs.txt");
    RunOutput log = split_at_stats(result);
    EXPECT_EQ(log.before_stats, "");
    EXPECT_EQ(log.after_stats, bracket_report('(', ')', true) + bracket_report('[', ']', true));
}

TEST(AuditE2e, Audit5CountsTheEntriesOfEveryPattern)
{
    Sandbox box;
    std::string first = name_at(0);
    // Record 0 takes the first entry (and any "[a1]" dump of it); "*" takes the rest; the
    // record behind the empty pattern is listed but never reached.
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n" + first + ":First\n*:All\n:Stop\nZoom:Z;rom\n");
    // An entry counts for the first pattern that matches it, so "*" gets the table's size less
    // this number. Counts are printed five wide: 1 becomes "    1" before the gap and the pattern.
    int firsts = 0;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        firsts += holds(name_at(i), first);
    }
    EXPECT_EQ(run_split(box, {"audit5"}).after_stats,
              PATTERN_HEADING + format_text("%5d     %s\n", firsts, first.c_str()) +
                  format_text("%5d     *\n", KNOWN_ROM_COUNT - firsts) + "    0     Zoom\n");

    // Without "*" the entries left over have no record to count for, so they appear in the closing
    // "Unmatched Entries" line, which the first configuration did not produce.
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n" + first + ":First\n");
    EXPECT_EQ(run_split(box, {"audit5"}).after_stats,
              PATTERN_HEADING + format_text("%5d     %s\n", firsts, first.c_str()) +
                  format_text("\n%d Unmatched Entries (use audit2 to list)\n", KNOWN_ROM_COUNT - firsts));
}

// The messages follow the order of the lines in the file. The carriage returns vanish, but the
// newline of a quoted line is still part of the message. "romrom" has six characters, one more
// than allowed, and the bad line under [NES] stays silent because that section is not the one
// being read.
TEST(ConfigE2e, TheFileReportsItsFaultsBeforeTheStatistics)
{
    Sandbox box;
    std::string too_long(252, 'L');
    box.write_program_file("ZarnInfo.cfg", "oldformat=y\r\n"
                                           "[MSX1]\r\n"
                                           "junk\r\n" +
                                               too_long + "\r\n"
                                                          "Konami:K;romrom\r\n"
                                                          "[NES]\r\n"
                                                          "not read here\r\n");
    RunOutput out = run_split(box, {"audit+"});
    EXPECT_EQ(out.before_stats, "Old Format Enabled\n"
                                "Cannot interpret \"junk\n\"\n"
                                "Line [" +
                                    too_long + "\n] too long in .cfg file\n"
                                               "Extensions in .cfg file must be < 6 chars\n");
}

// The file offers P0 to P1004. With 999 kept the last one is P998, so P999 is the first that must
// be absent from the report; the six surplus lines give a single message.
TEST(ConfigE2e, ThePatternLimitIsReportedOnce)
{
    Sandbox box;
    std::string cfg = "[MSX1]\n";
    for (int i = 0; i < 1005; ++i) {
        cfg += "P" + std::to_string(i) + ":D\n";
    }
    box.write_program_file("ZarnInfo.cfg", cfg);
    RunOutput out = run_split(box, {"audit5"});
    EXPECT_EQ(out.before_stats, "Only 999 patterns allowed!\n");
    EXPECT_TRUE(holds(out.after_stats, "    0     P998\n"));
    EXPECT_FALSE(holds(out.after_stats, "P999"));
}

// With no file the extensions are rom and mx1. The file's own section then replaces both with
// "rom", written without a dot but shown with one, and the EXT line in front of the section leaves
// no trace.
TEST(ConfigE2e, TheExtensionListComesFromTheSection)
{
    Sandbox box;
    EXPECT_TRUE(holds(box.run({"scan"}).out, native_path("Scanning ./*.rom.mx1\n")));
    box.write_program_file("ZarnInfo.cfg", "EXT=.bin\n[MSX1]\nEXT=rom\n");
    EXPECT_TRUE(holds(box.run({"scan"}).out, native_path("Scanning ./*.rom\n")));
}

// The message stands before the statistics in the log, so the log must already be taking text when
// the configuration is read. Quiet empties standard output without holding the message back from
// the log.
TEST(ConfigE2e, MessagesOfTheFileReachTheLogUnderQuiet)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\njunk\n");
    ProgramResult result = box.run({"logmsgs", "quiet", "audit+"});
    EXPECT_EQ(result.out, "");
    result.out = box.read_text("MSX1Msgs.txt");
    EXPECT_EQ(split_at_stats(result).before_stats, "Cannot interpret \"junk\n\"\n");
}

}  // namespace

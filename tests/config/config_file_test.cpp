// Reading "ZarnInfo.cfg": a table of file texts and what each gives (records, extension
// list, old-format flag, messages), then the pattern limit and the missing file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/messages.h"
#include "run/run_settings.h"
#include "config/config_file.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// A directory as the program stores it: '/' in the test text stands for the platform's
// separator.
std::string dir(std::string text)
{
    // Where the platform's separator is '/' itself, this replaces a character by the same one and
    // the text stays as it was.
    for (char& c : text) {
        if (c == '/') {
            c = platform::PATH_SEPARATOR;
        }
    }
    return text;
}

// One record as a line of text, so that a mismatch shows all fields.
std::string describe(const PatternRecord& r)
{
    // The brackets keep empty fields and leading or trailing blanks visible, as in the pattern " A
    // (J) ", and the include flag prints as its number, 0 or 1.
    return "[" + r.pattern + "] [" + r.directory + "] [" + r.extension + "] " + std::to_string(r.include);
}

// Turns the table into lines in record order, so one comparison of two vectors covers the count,
// the order and every field.
std::vector<std::string> describe(const PatternTable& table)
{
    std::vector<std::string> lines;
    for (const PatternRecord& r : table) {
        lines.push_back(describe(r));
    }
    return lines;
}

// The defaults stand for a line that names neither an extension nor a flag: empty extension,
// include 1. The directory passes through dir(), so expectations are written with '/' on every
// platform.
PatternRecord rec(std::string pattern, std::string directory, std::string extension = "", int include = 1)
{
    return PatternRecord{std::move(pattern), dir(std::move(directory)), std::move(extension), include};
}

// Writes `text` as the configuration file of a fresh program folder and loads it.
struct Loaded {
    RunSettings rs;
    std::string messages = "";
};

// Fills `out` in place, so a caller can set the section, flags or start folder in out.rs first;
// only program_dir is replaced here. The folder lives no longer than this call, so the file is
// gone once it returns, which ALoadedFileIsNotReadAgain relies on.
void load_text(Loaded& out, const std::string& text)
{
    TempDir program;
    write_file(program.path() / CONFIG_FILE_NAME, text);
    // The separator has to be at the end, because the file name is put directly behind
    // program_dir, as the message expected in AMissingFileIsReportedAtEveryLoad shows.
    out.rs.program_dir = program.path().string() + platform::PATH_SEPARATOR;
    ::testing::internal::CaptureStdout();
    load_config(out.rs);
    out.messages = ::testing::internal::GetCapturedStdout();
}

// Rows are filled by position, so the order of the fields matters: a row that sets a late field
// must spell out the ones before it. The defaults are the results of a file that changes nothing
// and says nothing.
struct ConfigCase {
    const char* title;
    std::string text;
    std::vector<PatternRecord> records = {};
    std::string extension_list = ".rom.mx1";
    std::string messages = "";
    std::string section = "[MSX1]";
    // Goes into the settings before the load, while oldformat_after is what must be there
    // afterwards. Both are needed to tell "switched on" from "was already on", since only a change
    // gives a message.
    bool oldformat_before = false;
    bool oldformat_after = false;
};

const std::string LONG_252(252, 'x');  // with its line end: 253 characters, too long
const std::string OK_251 = std::string(245, 'p') + ":Dir12";  // 251 + line end: read

// Two rows need counting. In the over-long line, 260 'x' and ":Tail" are read as a piece of 254
// 'x', which is reported, and a rest of 6 'x' with ":Tail", which becomes a record. The NUL row
// passes its length, 21 = 3 * 7 characters, because a string built from the bare literal would end
// at the first NUL.
const std::vector<ConfigCase>& cases()
{
    // Built at the first call, when the tests already run, so LONG_252 and OK_251 are constructed
    // before the rows use them.
    static const std::vector<ConfigCase> table = {
        {"without the section nothing is taken",
         "EXT=.bin\nKonami:K\n[NES]\nA:B\ngarbage\n", {}},
        {"fields: directory, extension and include flag",
         "[MSX1]\nKonami:Konami;mx1;N\nKonami:Konami\\\nHudson:Hu;;n\nT&E:TE;rom;\nX:Y;ab;Nonsense\nZ:Z;bin;y\n",
         {rec("Konami", "Konami/", "mx1", 0), rec("Konami", "Konami/"), rec("Hudson", "Hu/", "", 0),
          rec("T&E", "TE/", "rom"), rec("X", "Y/", "ab", 0), rec("Z", "Z/", "bin")}},
        {"both separators divide levels and one ends the directory",
         "[MSX1]\nA:Konami\\Games\nB:Konami/Games/\nC:a\\b/c\n",
         {rec("A", "Konami/Games/"), rec("B", "Konami/Games/"), rec("C", "a/b/c/")}},
        {"pattern taken as written; empty pattern and empty directory",
         "[MSX1]\n A (J) :Spaced\n:EmptyPattern\nNoDir:\nTwo:colons:here\n",
         {rec(" A (J) ", "Spaced/"), rec("", "EmptyPattern/"), rec("NoDir", "/"), rec("Two", "colons:here/")}},
        {"directory ends at a control character or a byte above 127",
         "[MSX1]\nA:Ko\tnami;mx1\nB:Ko\xe9nami;mx1\nC:Ko\x7fn\n",
         {rec("A", "Ko/"), rec("B", "Ko/"), rec("C", "Ko\x7fn/")}},
        {"an extension of 6 characters is refused, the pattern kept",
         "[MSX1]\nKonami:K;romrom\nB:B;rom12;n\n", {rec("Konami", "K/"), rec("B", "B/", "rom12", 0)},
         ".rom.mx1", "Extensions in .cfg file must be < 6 chars\n"},
        {"EXT= with and without its dot; the last one wins",
         "[MSX1]\nEXT=rom\nEXT=.rom.mx1\n", {}, ".rom.mx1"},
        {"EXT= without a dot gets one; the line end is dropped", "[MSX1]\nEXT=rom.mx1\n", {}, ".rom.mx1"},
        {"EXT= alone gives a lone dot", "[MSX1]\nEXT=\n", {}, "."},
        {"EXT= with a colon is no pattern", "[MSX1]\nEXT=.a:b\n", {}, ".a:b"},
        {"ext= in lower case is not understood", "[MSX1]\next=.rom\n", {}, ".rom.mx1",
         "Cannot interpret \"ext=.rom\n\"\n"},
        {"a line without a colon in the section is reported with its line end",
         "[MSX1]\njunk\nab\nA:a\n", {rec("A", "a/")}, ".rom.mx1",
         "Cannot interpret \"junk\n\"\nCannot interpret \"ab\n\"\n"},
        {"short lines, blank lines and comments are skipped silently",
         "[MSX1]\na\n\n\r\n#No:Pattern\n#junk\nA:a\n", {rec("A", "a/")}},
        {"the section text is a prefix, case included",
         "[msx1]\nLower:l\n[MSX1] (cartridges)\nUpper:u\n", {rec("Upper", "u/")}},
        {"another header ends the section; every part of it is read",
         "[MSX1]\nA:a\n[NES]\nB:b\n[MSX1]\nC:c\n[Other]\nD:d\n", {rec("A", "a/"), rec("C", "c/")}},
        {"the own header inside the section keeps it open",
         "[MSX1]\nA:a\n[MSX1]\nB:b\n", {rec("A", "a/"), rec("B", "b/")}},
        {"a bracket line with a colon is a pattern and does not end the section",
         "[MSX1]\n[a:b]\nC:c\n", {rec("[a", "b]/"), rec("C", "c/")}},
        {"a header with a colon outside the section still opens it",
         "[MSX1] a:b\nC:c\n", {rec("C", "c/")}},
        {"another section chosen by the command line",
         "[MSX1]\nA:a\n[NES]\nB:b\n", {rec("B", "b/")}, ".rom.mx1", "", "[NES]"},
        {"oldformat= anywhere, in any case; a repeat says nothing",
         "oldformat=Y\n[NES]\nOLDFORMAT=y\n", {}, ".rom.mx1", "Old Format Enabled\n", "[MSX1]", false, true},
        {"oldformat=n switches off; inside the section it is also not understood",
         "[MSX1]\noldformat=n\n", {}, ".rom.mx1",
         "New Format Enabled\nCannot interpret \"oldformat=n\n\"\n", "[MSX1]", true, false},
        {"oldformat= with another letter changes nothing",
         "oldformat=x\noldformat=\n", {}, ".rom.mx1", "", "[MSX1]", true, true},
        {"oldformat=y when already on says nothing",
         "oldformat=yes\n", {}, ".rom.mx1", "", "[MSX1]", true, true},
        {"a line of 253 characters with its end is too long; 252 is read",
         "[MSX1]\n" + LONG_252 + "\n" + OK_251 + "\n", {rec(std::string(245, 'p'), "Dir12/")}, ".rom.mx1",
         "Line [" + LONG_252 + "\n] too long in .cfg file\n"},
        {"an over-long line arrives in pieces, each a line of its own",
         "[MSX1]\n" + std::string(260, 'x') + ":Tail\n", {rec("xxxxxx", "Tail/")}, ".rom.mx1",
         "Line [" + std::string(254, 'x') + "] too long in .cfg file\n"},
        {"CR LF line ends read as one line end",
         "[MSX1]\r\nKonami:Konami\\Games;mx1;n\r\nEXT=.rom\r\n" + OK_251 + "\r\n",
         {rec("Konami", "Konami/Games/", "mx1", 0), rec(std::string(245, 'p'), "Dir12/")}, ".rom"},
        {"a last line without its line end is read", "[MSX1]\nA:a;mx1", {rec("A", "a/", "mx1")}},
        {"a NUL byte ends the line's text",
         std::string("[MSX1]\nA:a\0:b\nBad\0:b\n", 21), {rec("A", "a/")}, ".rom.mx1",
         "Cannot interpret \"Bad\"\n"},
    };
    return table;
}

TEST(ConfigFile, EachTextGivesItsRecordsAndMessages)
{
    for (const ConfigCase& c : cases()) {
        SCOPED_TRACE(c.title);
        // Each row needs settings of its own: once config_loaded is set, a further load_config
        // reads nothing, and the records of the row before would still be there.
        Loaded loaded;
        // The section and the old-format flag must be in place before load_text, as the load
        // depends on both: one picks the lines that count, the other decides whether a message is
        // due.
        loaded.rs.config_section = c.section;
        loaded.rs.opt_oldformat = c.oldformat_before;
        load_text(loaded, c.text);
        EXPECT_TRUE(loaded.rs.config_loaded);
        EXPECT_EQ(describe(loaded.rs.patterns), describe(c.records));
        EXPECT_EQ(loaded.rs.extension_list, c.extension_list);
        EXPECT_EQ(loaded.rs.opt_oldformat, c.oldformat_after);
        EXPECT_EQ(loaded.messages, c.messages);
    }
}

// The limit acts when the last allowed pattern is stored, not when one too many turns up: a file
// with exactly 999 patterns already gives the message. The numbers run from 0, so the last record
// is P998.
TEST(ConfigFile, ReadingStopsAtTheNineHundredNinetyNinthPattern)
{
    std::string exact = "[MSX1]\n";
    for (int i = 0; i < MAX_PATTERNS; ++i) {
        exact += "P" + std::to_string(i) + ":D" + std::to_string(i) + "\n";
    }
    Loaded at_limit;
    load_text(at_limit, exact);
    ASSERT_EQ(at_limit.rs.patterns.size(), static_cast<size_t>(MAX_PATTERNS));
    EXPECT_EQ(at_limit.rs.patterns.back().pattern, "P998");
    EXPECT_EQ(at_limit.messages, "Only 999 patterns allowed!\n");
    EXPECT_TRUE(at_limit.rs.config_loaded);

    // Nothing behind the limit is read, not even lines that count anywhere.
    Loaded beyond;
    // Each added line would leave a trace of its own if it were read: a further record, another
    // extension list, the flag switched on, or a "Cannot interpret" message.
    load_text(beyond, exact + "P999:D\nEXT=.bin\noldformat=y\njunk\n");
    EXPECT_EQ(beyond.rs.patterns.size(), static_cast<size_t>(MAX_PATTERNS));
    EXPECT_EQ(beyond.rs.extension_list, ".rom.mx1");
    EXPECT_FALSE(beyond.rs.opt_oldformat);
    EXPECT_EQ(beyond.messages, "Only 999 patterns allowed!\n");
}

// A failed load must also clear what the settings held before. The stale record and the ".old"
// list are put in first, so that the empty table and the default list can only come from
// load_config.
TEST(ConfigFile, AMissingFileIsReportedAtEveryLoad)
{
    TempDir program;
    RunSettings rs;
    rs.program_dir = program.path().string() + platform::PATH_SEPARATOR;
    rs.patterns.push_back(rec("stale", "stale/"));
    rs.extension_list = ".old";
    std::string expected = "Cannot open " + rs.program_dir + "ZarnInfo.cfg, Using Default Settings\n";
    // The second round shows that a failure is not remembered: config_loaded stays false, so the
    // file is tried again and the same message is printed again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::testing::internal::CaptureStdout();
        load_config(rs);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
        EXPECT_FALSE(rs.config_loaded);
        EXPECT_TRUE(rs.patterns.empty());
        EXPECT_EQ(rs.extension_list, ".rom.mx1");
    }
    // Once it is there, the next load reads it.
    write_file(program.path() / CONFIG_FILE_NAME, "[MSX1]\nA:a\n");
    // The same settings object goes on from the two failed loads, so this also shows that they
    // leave nothing behind that blocks a later success.
    load_config(rs);
    EXPECT_TRUE(rs.config_loaded);
    EXPECT_EQ(rs.patterns.size(), 1u);
}

TEST(ConfigFile, ALoadedFileIsNotReadAgain)
{
    Loaded loaded;
    load_text(loaded, "[MSX1]\nA:a\nEXT=.a\n");
    ASSERT_TRUE(loaded.rs.config_loaded);
    // The folder is gone now; a second load must not even try to open it.
    ::testing::internal::CaptureStdout();
    // An attempt to open the file would be seen twice over: it would print the "Cannot open"
    // message, and it would reset the records and the extension list to the defaults.
    load_config(loaded.rs);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(loaded.rs.patterns.size(), 1u);
    EXPECT_EQ(loaded.rs.extension_list, ".a");
}

// Quiet silences the console only. The line that cannot be interpreted must still arrive in the
// log in start_dir, with the same text the console would have shown.
TEST(ConfigFile, MessagesReachTheLogUnderQuiet)
{
    TempDir start;
    Loaded loaded;
    loaded.rs.start_dir = start.path().string();
    loaded.rs.opt_quiet = true;
    loaded.rs.opt_logmsgs = true;
    load_text(loaded, "[MSX1]\njunk\n");
    // The log is closed before it is read back, so that the check does not depend on text still
    // waiting in a buffer.
    close_messages_log(loaded.rs);
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(testing_support::read_text_file(start.path() / "MSX1Msgs.txt"), "Cannot interpret \"junk\n\"\n");
}

}  // namespace

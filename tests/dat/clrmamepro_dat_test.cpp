// Reading clrmamepro's text form: the grammar's freedoms (quoting, escapes, comments, line
// ends, field order), the entry rule it shares with the XML forms, and every refusal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dat/dat_reader.h"
#include "support/temp_dir.h"

namespace {

// Parses a DAT that must be accepted and hands back its contents for further checks. A refusal is
// reported with its line and reason through EXPECT, since GoogleTest's ASSERT macros need a
// function that returns void; the caller therefore goes on with whatever was read.
DatContents read_ok(const std::string& bytes)
{
    DatContents dat;
    DatFailure failure;
    EXPECT_TRUE(read_dat_bytes(bytes, dat, failure)) << "line " << failure.line << ": " << failure.reason;
    return dat;
}

// A DAT as No-Intro's text copies are written, with CR LF line ends: a header, then games
// that use every freedom of the form.
const char* const NO_INTRO_STYLE =
    "clrmamepro (\r\n"
    "\tname \"Microsoft - MSX\"\r\n"
    "\tdescription \"Microsoft - MSX (20240101-000000)\"\r\n"
    "\tversion 20240101-000000\r\n"
    "\tauthor \"someone, else\"\r\n"
    "\thomepage No-Intro\r\n"
    "\turl \"https://example.org/\"\r\n"
    ")\r\n"
    "\r\n"
    "// a comment line, and a block comment over two lines: /* game ( name x ) */\r\n"
    "/* game ( name \"Commented\"\r\n  rom ( crc 0000000f ) ) */\r\n"
    "game (\r\n"                                                                  // line 13
    "\tname \"Zanac (Japan)\"\r\n"
    "\tdescription \"Zanac (Japan)\"\r\n"
    "\trom ( name \"Zanac (Japan).rom\" size 32768 crc DEADBEEF md5 00112233445566778899aabbccddeeff "
    "sha1 0733CD627467A866846E15CAF1770A5594EAF4CC )\r\n"
    ")\r\n"
    "game ( rom ( crc 00000001 size 16384 name plain.rom ) name Plain description \"Fields in any order\" )\r\n"  // 18
    "game ( name \"Say \\\"Hi\\\" \\\\ C:\\dir\" rom ( name \"q.rom\" size 8192 crc 00000002 ) )\r\n"      // 19
    "machine ( name \"Two Chips\" rom ( name a size 1 crc 00000003 ) rom ( name b size 1 crc 00000004 ) )\r\n"
    "game ( name \"Never Dumped\" rom ( name n size 8192 flags nodump ) )\r\n"
    "resource ( name \"BIOS\" rom ( name bios.rom size 8192 crc 00000005 ) )\r\n"
    "game ( name \"Disk\" serial \"X-1\" disk ( name d sha1 abc ) rom ( name \"r\" size 0x2000 crc 00000006 ) )";

TEST(ClrmameproDat, GamesWithOneCrcRomBecomeEntriesWhateverTheLayout)
{
    // The commented-out game and the resource block do not count, so six games are read: four
    // become entries and two are left out with a note.
    DatContents dat = read_ok(NO_INTRO_STYLE);
    EXPECT_EQ(dat.form, DatForm::CLRMAMEPRO_TEXT);
    EXPECT_EQ(dat.header.name, "Microsoft - MSX");
    EXPECT_EQ(dat.header.description, "Microsoft - MSX (20240101-000000)");
    EXPECT_EQ(dat.header.version, "20240101-000000");
    EXPECT_EQ(dat.games_read, 6);

    ASSERT_EQ(dat.entries.size(), 4u);
    // Entries stand in name order, not file order: Disk is on the last line, 23, and still comes
    // first.
    const DatEntry& disk = dat.entries[0];
    EXPECT_EQ(disk.name, "Disk");
    // Written as 0x2000 in the text, so sizes are taken in hexadecimal as well as in decimal.
    EXPECT_EQ(disk.size, 8192);
    EXPECT_EQ(disk.line, 23u);
    const DatEntry& plain = dat.entries[1];
    EXPECT_EQ(plain.name, "Plain");
    EXPECT_EQ(plain.crc, 1u);
    EXPECT_EQ(plain.rom_name, "plain.rom");
    EXPECT_EQ(plain.line, 18u);
    const DatEntry& quoted = dat.entries[2];
    // An escaped quote and a doubled backslash each give one character, while a backslash before
    // another letter, as in C:\dir, stays as it is. game_name keeps the decoded text; name is the
    // form made safe, with apostrophes for the double quotes and dashes for the colon and
    // backslashes.
    EXPECT_EQ(quoted.game_name, "Say \"Hi\" \\ C:\\dir");
    EXPECT_EQ(quoted.name, "Say 'Hi' - C - - dir");
    const DatEntry& zanac = dat.entries[3];
    EXPECT_EQ(zanac.name, "Zanac (Japan)");
    EXPECT_EQ(zanac.crc, 0xdeadbeefu);
    EXPECT_EQ(zanac.size, 32768);
    // The text has these digits in upper case; they are stored in lower case.
    EXPECT_EQ(zanac.sha1, "0733cd627467a866846e15caf1770a5594eaf4cc");
    EXPECT_EQ(zanac.rom_name, "Zanac (Japan).rom");
    EXPECT_EQ(zanac.line, 13u);

    std::vector<std::string> notes;
    for (const DatNote& note : dat.notes) {
        notes.push_back(describe_dat_note(note));
    }
    // These notes follow the file's order, unlike the entries. The resource block leaves no trace
    // here either, although its ROM has a CRC.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "line 19: \"Say \"Hi\" \\ C:\\dir\" is named \"Say 'Hi' - C - - dir\"",
                         "line 20: \"Two Chips\" is left out: more than one ROM with a CRC",
                         "line 21: \"Never Dumped\" is left out: no ROM with a CRC",
                     }));
}

TEST(ClrmameproDat, TheEntryRulesAreThoseOfEveryForm)
{
    // The three leading bytes are the UTF-8 byte order mark, which must not become part of the
    // first word. The seven games then try one rule each: an unsafe character, a name clash that
    // ignores case, a repeated CRC, a CRC of seven digits, a reserved Windows device name, a
    // missing name, and bytes outside ASCII with a tab.
    DatContents dat = read_ok("\xef\xbb\xbfgame ( name \"Alpha: Beta\" rom ( crc 00000001 ) )\n"
                              "game ( name \"alpha - beta\" rom ( crc 00000002 ) )\n"
                              "game ( name \"Copy\" rom ( crc 00000001 ) )\n"
                              "game ( name \"Bad\" rom ( crc 1234567 ) )\n"
                              "game ( name \"NUL.txt\" rom ( crc 00000003 ) )\n"
                              "game ( rom ( crc 00000004 ) )\n"
                              "game ( name \"Pok\xe9mon\ttab\" rom ( name \"\xe9.rom\" crc 00000007 ) )\n");
    std::vector<std::string> names;
    for (const DatEntry& entry : dat.entries) {
        names.push_back(entry.name);
    }
    // "Alpha: Beta" becomes "Alpha - Beta", which differs from the second game's name in case
    // alone, so the second gets the tag [a1]. The tagged name stands before the plain one. Copy is
    // gone because CRC 1 was already taken by the first game.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha - beta [a1]", "Alpha - Beta", "NUL-.txt", "Pokemon tab"}));
    // Bytes that are no UTF-8 are read as Latin-1, as older DATs are written.
    EXPECT_EQ(dat.entries[3].game_name, "Pok\u00e9mon\ttab");
    EXPECT_EQ(dat.entries[3].rom_name, "\u00e9.rom");
    std::vector<DatNoteKind> kinds;
    for (const DatNote& note : dat.notes) {
        kinds.push_back(note.kind);
    }
    // The clash and the duplicate come last, although they concern games 2 and 3; the notes before
    // them follow the file through games 1, 4, 5, 6 and 7.
    EXPECT_EQ(kinds, (std::vector<DatNoteKind>{DatNoteKind::NAME_MADE_SAFE, DatNoteKind::SKIPPED_BAD_ROM,
                                               DatNoteKind::NAME_MADE_SAFE, DatNoteKind::SKIPPED_NO_NAME,
                                               DatNoteKind::NAME_MADE_SAFE, DatNoteKind::NAME_CLASH_TAGGED,
                                               DatNoteKind::SKIPPED_DUPLICATE_CRC}));
}

TEST(ClrmameproDat, RefusedDatsSayWhyAndWhere)
{
    std::string deep = "game (\n";
    for (int i = 0; i < DAT_MAX_DEPTH; ++i) {
        deep += "x (";
    }
    std::string long_value = "game ( name \"" + std::string(DAT_MAX_ATTRIBUTE + 1, 'n') + "\" )";
    struct Case {
        const char* what;
        // A std::string rather than a plain pointer, because one case contains a NUL byte and
        // gives its length, 17, so that the text is not cut there.
        std::string bytes;
        unsigned long line;
        const char* reason;
    };
    const Case cases[] = {
        {"quote open at the line end", "game ( name \"Open\n rom ( crc 00000001 ) )", 1,
         "a quoted value is not closed on its line"},
        {"quote open at the end", "game (\n name \"Open", 2, "a quoted value is not closed on its line"},
        {"block open at the end", "game ( name x\n rom ( crc 00000001 )\n", 1, "a block is not closed"},
        {"inner block open at the end", "game ( name x\n rom ( crc 00000001\n", 2, "a block is not closed"},
        {"comment open at the end", "game ( name x ) /* a\n b\n", 1, "a comment is not closed"},
        {"a stray closing", "game ( name x rom ( crc 00000001 ) )\n)\n", 2, "a ')' closes no block"},
        {"a block without a word", "game ( name x )\n(\n", 2, "a block has no name"},
        {"an inner block without a word", "game ( name x ( a b ) )", 1, "a block has no name"},
        {"a word without a block", "game ( name x )\nCRC32 Name\n", 2, "\"CRC32\" is not followed by a block"},
        {"a word at the end", "game ( name x )\ngame", 2, "\"game\" is not followed by a block"},
        {"a field without a value", "game ( name x rom ( crc ) )", 1, "field \"crc\" has no value"},
        {"a quoted field name", "game (\n \"name\" x )", 2, "a quoted value stands where a field name belongs"},
        {"no usable game", "clrmamepro ( name x )\ngame ( name x )", 0,
         "holds no usable entry (1 games read, none with exactly one ROM that has a CRC)"},
        {"a value too long", long_value, 1, "a value is too long"},
        {"a value too long once read as Latin-1",
         "game ( name " + std::string(DAT_MAX_ATTRIBUTE / 2 + 1, '\xe9') + " rom ( crc 00000001 ) )", 1,
         "a value is too long"},
        {"a control character", "game ( name x\n rom ( name \"a\x01" "b\" crc 00000001 ) )", 2,
         "a value holds a control character"},
        {"a NUL byte in a bare value", std::string("game ( name a\0b )", 17), 1, "a value holds a control character"},
        {"deep nesting", deep, 2, "blocks nested too deeply"},
    };
    for (const Case& c : cases) {
        // Fresh objects for every case, so that no line or reason is carried over from the one
        // before.
        DatContents dat;
        DatFailure failure;
        EXPECT_FALSE(read_dat_bytes(c.bytes, dat, failure)) << c.what;
        EXPECT_EQ(failure.line, c.line) << c.what;
        EXPECT_EQ(failure.reason, c.reason) << c.what;
    }
}

TEST(ClrmameproDat, LimitsLetTheLargestAllowedThrough)
{
    std::string deep = "game ( name g rom ( crc 00000001 )";
    // Counting from 1 leaves room for the game block itself, so the nesting reaches exactly
    // DAT_MAX_DEPTH. The rom block is closed before this and does not add to it.
    for (int i = 1; i < DAT_MAX_DEPTH; ++i) {
        deep += " x (";
    }
    for (int i = 1; i < DAT_MAX_DEPTH; ++i) {
        deep += " )";
    }
    // Closes the game block; the loop above closed the inner ones.
    deep += " )";
    EXPECT_EQ(read_ok(deep).entries.size(), 1u);
    // Exactly at the limit, one character less than the value refused in the test above.
    std::string name(DAT_MAX_ATTRIBUTE, 'n');
    EXPECT_EQ(read_ok("game ( name " + name + " rom ( crc 00000001 ) )").entries.size(), 1u);
}

TEST(ClrmameproDat, AFileIsReadPieceByPieceWithTheSameResult)
{
    // Large enough for several pieces, so that tokens, comments and escapes are cut by a
    // piece boundary somewhere.
    std::string bytes = "clrmamepro ( name \"Big\" )\n";
    for (int i = 0; i < 4000; ++i) {
        char crc[9];
        // Eight digits, because a shorter CRC is refused, and i + 1 makes every one different,
        // because a repeated CRC would drop its game. The last is 00000fa0, for 4000.
        std::snprintf(crc, sizeof crc, "%08x", i + 1);
        bytes += "/* game " + std::to_string(i) + " */ game ( name \"Game \\\"" + std::to_string(i) +
                 "\\\"\" rom ( name g.rom size 16384 crc " + crc + " ) ) // next\r\n";
    }
    // Guards the test itself: with less text than this, the file might no longer be cut into
    // several pieces.
    ASSERT_GT(bytes.size(), 3u * 64 * 1024);
    testing_support::TempDir dir;
    // The name ends in .xml although the content is the text form; the check of the form below
    // shows that the content decides.
    std::string path = (dir.path() / "test.xml").string();
    testing_support::write_file(path, bytes);

    DatContents from_file;
    DatFailure failure;
    // Stops the test here on a refusal, as the comparisons below would mean nothing.
    ASSERT_TRUE(read_dat_file(path, from_file, failure)) << failure.line << ": " << failure.reason;
    DatContents from_bytes = read_ok(bytes);
    EXPECT_EQ(from_file.form, DatForm::CLRMAMEPRO_TEXT);
    ASSERT_EQ(from_file.entries.size(), 4000u);
    ASSERT_EQ(from_file.entries.size(), from_bytes.entries.size());
    // The names carry escaped quotes and the lines depend on counting line ends, so an escape or a
    // count lost between two pieces shows up here.
    for (size_t i = 0; i < from_file.entries.size(); ++i) {
        EXPECT_EQ(from_file.entries[i].game_name, from_bytes.entries[i].game_name);
        EXPECT_EQ(from_file.entries[i].crc, from_bytes.entries[i].crc);
        EXPECT_EQ(from_file.entries[i].line, from_bytes.entries[i].line);
    }
}

}  // namespace

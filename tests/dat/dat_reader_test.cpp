// Reading DATs: what becomes an entry, what is noted, and every way a DAT is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat/dat_reader.h"
#include "support/temp_dir.h"

namespace {

// Feeds DATs built from strings to read_dat_bytes, and files on disk to read_dat_file, then checks
// the entries, notes and failures that come back. Texts from rom() go into game() and those into
// dat_with(); each adds a known number of lines, so the tests can state exact line numbers.
// read_ok() and read_failing() run the reader and hand back the contents or the failure. This
// DOCTYPE names an outside DTD and declares nothing itself, a form the reader accepts, and it
// changes what becomes of undeclared entities.
const char* const LOGIQX_DOCTYPE =
    "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
    "\"http://www.logiqx.com/Dats/datafile.dtd\">\n";

// A DAT of the usual form around `games`, which start on line 9 (a game() takes two lines
// and one per rom).
std::string dat_with(const std::string& games)
{
    return std::string("<?xml version=\"1.0\"?>\n") + LOGIQX_DOCTYPE +
           "<datafile>\n"
           "\t<header>\n"
           "\t\t<name>MSX - Test &amp; Check</name>\n"
           "\t\t<description>A test DAT</description>\n"
           "\t\t<version>20240101</version>\n"
           "\t</header>\n" +
           games + "</datafile>\n";
}

// Puts name and roms in unescaped, so a test can pass character references or broken content on
// purpose. `element` sets both tags, because a "machine" is read as a game too.
std::string game(const std::string& name, const std::string& roms, const char* element = "game")
{
    return std::string("\t<") + element + " name=\"" + name + "\">\n" + roms + "\t</" + element + ">\n";
}

// Takes the attributes as raw text, so a test can leave one out or give it a malformed value.
std::string rom(const std::string& attributes) { return "\t\t<rom " + attributes + "/>\n"; }

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed read
// the test therefore goes on, and callers check entries.size() with ASSERT_EQ before they index.
DatContents read_ok(const std::string& bytes)
{
    DatContents dat;
    DatFailure failure;
    EXPECT_TRUE(read_dat_bytes(bytes, dat, failure)) << "line " << failure.line << ": " << failure.reason;
    return dat;
}

// Returns even if the bytes are wrongly accepted; the caller's comparisons of line and reason then
// still run.
DatFailure read_failing(const std::string& bytes)
{
    DatContents dat;
    DatFailure failure;
    EXPECT_FALSE(read_dat_bytes(bytes, dat, failure));
    return failure;
}

// Turns the notes into texts, so one vector comparison checks their wording, line numbers, count
// and order together.
std::vector<std::string> described_notes(const DatContents& dat)
{
    std::vector<std::string> described;
    for (const DatNote& note : dat.notes) {
        described.push_back(describe_dat_note(note));
    }
    return described;
}

TEST(DatReader, GamesWithOneCrcRomBecomeEntries)
{
    std::string bytes = dat_with(
        game("Zanac (1986) (Compile) (J)",
             rom("name=\"zanac.rom\" size=\"32768\" crc=\"DEADBEEF\" sha1=\"0733CD627467A866846E15CAF1770A5594EAF4CC\"")) +
        // a part that was never dumped carries no CRC and does not count
        game("Mirrored", rom("name=\"m.rom\" size=\"0x4000\" crc=\"00000001\"") +
                             rom("name=\"nodump.rom\" size=\"16384\" status=\"nodump\"")) +
        game("No Facts", rom("name=\"n.rom\" crc=\"00000002\""), "machine") +
        game("Two Chips", rom("name=\"a\" size=\"8192\" crc=\"00000003\"") + rom("name=\"b\" size=\"8192\" crc=\"00000004\"")) +
        game("Nothing", "") +
        // a game inside a game, or a rom below another element, is not where games and roms stand
        game("Outer", "\t\t<game name=\"Inner\"><rom crc=\"00000005\"/></game>\n"
                      "\t\t<part><rom crc=\"00000006\"/></part>\n"));
    DatContents dat = read_ok(bytes);
    EXPECT_EQ(dat.header.name, "MSX - Test & Check");
    EXPECT_EQ(dat.header.description, "A test DAT");
    EXPECT_EQ(dat.header.version, "20240101");
    EXPECT_EQ(dat.header.date, "");
    // Games that are left out count as read too; Inner does not, since it stands inside another
    // game.
    EXPECT_EQ(dat.games_read, 6);

    ASSERT_EQ(dat.entries.size(), 3u);
    const DatEntry& mirrored = dat.entries[0];
    EXPECT_EQ(mirrored.name, "Mirrored");
    EXPECT_EQ(mirrored.crc, 1u);
    // The DAT gives this size as 0x4000, so hexadecimal sizes are read as well as decimal ones.
    EXPECT_EQ(mirrored.size, 16384);
    EXPECT_EQ(mirrored.sha1, "");
    EXPECT_EQ(mirrored.line, 12u);
    const DatEntry& no_facts = dat.entries[1];
    EXPECT_EQ(no_facts.name, "No Facts");
    // -1 stands for a size the DAT does not give; 0 would be a size of its own.
    EXPECT_EQ(no_facts.size, -1);
    const DatEntry& zanac = dat.entries[2];
    EXPECT_EQ(zanac.name, "Zanac (1986) (Compile) (J)");
    EXPECT_EQ(zanac.crc, 0xdeadbeefu);
    EXPECT_EQ(zanac.size, 32768);
    // The DAT holds the digits in capitals; the reader gives them in lower case, the form
    // dat_writer_test.cpp expects in written DATs.
    EXPECT_EQ(zanac.sha1, "0733cd627467a866846e15caf1770a5594eaf4cc");
    EXPECT_EQ(zanac.rom_name, "zanac.rom");
    EXPECT_EQ(zanac.line, 9u);

    EXPECT_EQ(described_notes(dat), (std::vector<std::string>{
                             "line 19: \"Two Chips\" is left out: more than one ROM with a CRC",
                             "line 23: \"Nothing\" is left out: no ROM with a CRC",
                             "line 25: \"Outer\" is left out: no ROM with a CRC",
                         }));
}

// The first game to take a name or CRC keeps it. Names clash even when only letter case differs,
// as the two would on a file system that ignores case; the later game gets "[a1]". A repeated CRC
// drops the later game altogether.
TEST(DatReader, NamesAreMadeSafeAndUniqueWithNotes)
{
    std::string bytes = dat_with(game("Alpha: Beta / Gamma?", rom("crc=\"00000001\"")) +
                                 game("alpha - beta - gamma", rom("crc=\"00000002\"")) +
                                 game("Copy", rom("crc=\"00000001\"")) +
                                 game("???", rom("crc=\"00000003\"")) +
                                 "\t<game><rom crc=\"00000004\"/></game>\n" +
                                 game("Line&#10;Break", rom("crc=\"00000005\"")));
    DatContents dat = read_ok(bytes);
    ASSERT_EQ(dat.entries.size(), 3u);
    // The marked name sorts before the plain one, so the indexes here are not the order of the
    // games.
    EXPECT_EQ(dat.entries[0].name, "alpha - beta - gamma [a1]");
    EXPECT_EQ(dat.entries[0].game_name, "alpha - beta - gamma");
    EXPECT_EQ(dat.entries[1].name, "Alpha - Beta - Gamma");
    EXPECT_EQ(dat.entries[2].name, "Line Break");
    EXPECT_EQ(described_notes(dat), (std::vector<std::string>{
                             "line 9: \"Alpha: Beta / Gamma?\" is named \"Alpha - Beta - Gamma\"",
                             "line 18: \"???\" is left out: no name usable as a file name",
                             "line 21: \"\" is left out: no name usable as a file name",
                             "line 22: \"Line?Break\" is named \"Line Break\"",
                             "line 12: \"alpha - beta - gamma\" clashes with an earlier name and is named "
                             "\"alpha - beta - gamma [a1]\"",
                             "line 15: \"Copy\" is left out: its CRC is that of \"Alpha - Beta - Gamma\"",
                         }));
}

// Each bad game has one malformed fact: a CRC of seven digits, a CRC with a "g", a size with a
// suffix, a size of twenty nines that overflows 64 bits, a SHA-1 of three digits. One bad fact
// drops the game, even an optional one such as the size.
TEST(DatReader, MalformedRomFactsLeaveTheGameOut)
{
    std::string bytes = dat_with(game("Short Crc", rom("crc=\"1234567\"")) + game("Hex Crc", rom("crc=\"1234567g\"")) +
                                 game("Bad Size", rom("crc=\"00000001\" size=\"12k\"")) +
                                 game("Huge Size", rom("crc=\"00000001\" size=\"99999999999999999999\"")) +
                                 game("Bad Sha", rom("crc=\"00000001\" sha1=\"abc\"")) +
                                 game("Good", rom("crc=\"00000009\" size=\"0\"")));
    DatContents dat = read_ok(bytes);
    ASSERT_EQ(dat.entries.size(), 1u);
    EXPECT_EQ(dat.entries[0].size, 0);
    std::vector<std::string> details;
    for (const DatNote& note : dat.notes) {
        EXPECT_EQ(note.kind, DatNoteKind::SKIPPED_BAD_ROM);
        details.push_back(note.detail);
    }
    EXPECT_EQ(details, (std::vector<std::string>{"crc \"1234567\"", "crc \"1234567g\"", "size \"12k\"",
                                                 "size \"99999999999999999999\"", "sha1 \"abc\""}));
}

TEST(DatReader, TextsArriveAsUtf8WhateverTheEncoding)
{
    // Byte E4 is an a with two dots in ISO-8859-1. The entry name loses the dots, while game_name
    // and rom_name keep the letter, now as UTF-8.
    std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<datafile><game name=\"M\xe4rchen\">"
                         "<rom name=\"m\xe4.rom\" crc=\"00000001\"/></game></datafile>";
    DatContents dat = read_ok(latin1);
    ASSERT_EQ(dat.entries.size(), 1u);
    EXPECT_EQ(dat.entries[0].name, "Marchen");
    EXPECT_EQ(dat.entries[0].game_name, "M\u00e4rchen");
    EXPECT_EQ(dat.entries[0].rom_name, "m\u00e4.rom");
}

TEST(DatReader, RefusedDatsSayWhyAndWhere)
{
    std::string one_game = game("Good", rom("crc=\"00000001\""));
    std::string lol = "<!DOCTYPE datafile [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n"
                      "<datafile><game name=\"&b;\"><rom crc=\"00000001\"/></game></datafile>\n";
    std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n"
                           "<datafile><game name=\"x\"><rom crc=\"00000001\"/>&x;</game></datafile>\n";
    std::string deep = "<datafile>\n";
    // The root is the first level, so the last <x> stands one level past the limit. No end tags
    // are needed, as the reader stops there.
    for (int i = 0; i < DAT_MAX_DEPTH; ++i) {
        deep += "<x>";
    }
    struct Case {
        const char* what;
        std::string bytes;
        unsigned long line;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", 1, "no element found"},
        {"mismatched", dat_with(one_game + "\t<game name=\"x\">\n\t</machine>\n"), 13, "mismatched tag"},
        {"cut off", dat_with(one_game).substr(0, dat_with(one_game).find("crc=") + 6), 10, "unclosed token"},
        {"not XML", "# CRC32 Name\n0c989ad1 3-D Golf\n", 1, "not well-formed (invalid token)"},
        {"two roots", "<a/>\n<b/>\n", 2, "junk after document element"},
        {"no usable game", dat_with(game("Two", rom("crc=\"1\"") + rom("crc=\"2\""))), 0,
         "holds no usable entry (1 games read, none with exactly one ROM that has a CRC)"},
        {"no games", "<datafile/>", 0, "holds no usable entry (0 games read, none with exactly one ROM that has a CRC)"},
        {"entity expansion", lol, 1, "a document type with declarations of its own is not accepted"},
        {"external entity", external, 2, "a document type with declarations of its own is not accepted"},
        {"undeclared entity in text", dat_with(game("x", rom("crc=\"00000001\"") + "&unknown;\n")), 11,
         "reference to an undeclared entity"},
        {"undeclared entity without DOCTYPE", "<datafile>\n<game name=\"&u;\"/></datafile>", 2, "undefined entity"},
        {"long attribute",
         dat_with(one_game + game(std::string(DAT_MAX_ATTRIBUTE + 1, 'n'), rom("crc=\"00000002\""))), 12,
         "an attribute value is too long"},
        {"deep nesting", deep, 2, "elements nested too deeply"},
    };
    for (const Case& c : cases) {
        DatFailure failure = read_failing(c.bytes);
        EXPECT_EQ(failure.line, c.line) << c.what;
        EXPECT_EQ(failure.reason, c.reason) << c.what;
    }
}

// XML lets a parser that does not read the outside DTD pass over references to entities that
// DTD might declare; in attribute values the parser drops them, and nothing else comes of it.
TEST(DatReader, AnUndeclaredEntityInAnAttributeIsDropped)
{
    DatContents dat = read_ok(dat_with(game("Dropped &u;Reference", rom("crc=\"00000001\""))));
    ASSERT_EQ(dat.entries.size(), 1u);
    EXPECT_EQ(dat.entries[0].game_name, "Dropped Reference");
}

// The counterpart of the "deep nesting" and "long attribute" cases: together they fix both limits
// to the exact value.
TEST(DatReader, LimitsLetTheLargestAllowedThrough)
{
    std::string deep = "<datafile><game name=\"g\"><rom crc=\"00000001\"/>";
    // Starts at 2 because datafile and game already take two levels, so the innermost <x> stands
    // exactly at DAT_MAX_DEPTH.
    for (int i = 2; i < DAT_MAX_DEPTH; ++i) {
        deep += "<x>";
    }
    for (int i = 2; i < DAT_MAX_DEPTH; ++i) {
        deep += "</x>";
    }
    deep += "</game></datafile>";
    EXPECT_EQ(read_ok(deep).entries.size(), 1u);
    std::string name(DAT_MAX_ATTRIBUTE, 'n');
    EXPECT_EQ(read_ok(dat_with(game(name, rom("crc=\"00000001\"")))).entries.size(), 1u);
}

TEST(DatReader, ALargerFileThanTheLimitIsRefusedUnparsed)
{
    std::string bytes = dat_with(game("Good", rom("crc=\"00000001\"")));
    // Blanks after the root element are valid XML, so nothing but the size can cause the refusal.
    bytes.resize(DAT_MAX_BYTES + 1, ' ');
    DatFailure failure = read_failing(bytes);
    EXPECT_EQ(failure.line, 0u);
    EXPECT_EQ(failure.reason, "larger than 64 MiB");
}

TEST(DatReader, AFileIsReadPieceByPieceWithTheSameResult)
{
    // Large enough for several pieces, with a game cut by a piece boundary.
    std::string games;
    // i + 1 gives each game a CRC of its own; a repeated one would drop games and break the count
    // of 3000. At about 71 bytes a game the DAT comes to some 212,000 bytes, past the 196,608
    // asserted below.
    for (int i = 0; i < 3000; ++i) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", i + 1);
        games += game("Game " + std::to_string(i), rom(std::string("crc=\"") + crc + "\" size=\"16384\""));
    }
    std::string bytes = dat_with(games);
    ASSERT_GT(bytes.size(), 3u * 64 * 1024);
    testing_support::TempDir dir;
    std::string path = (dir.path() / "test.dat").string();
    testing_support::write_file(path, bytes);

    DatContents from_file;
    DatFailure failure;
    ASSERT_TRUE(read_dat_file(path, from_file, failure)) << failure.reason;
    DatContents from_bytes = read_ok(bytes);
    ASSERT_EQ(from_file.entries.size(), 3000u);
    ASSERT_EQ(from_file.entries.size(), from_bytes.entries.size());
    for (size_t i = 0; i < from_file.entries.size(); ++i) {
        EXPECT_EQ(from_file.entries[i].name, from_bytes.entries[i].name);
        EXPECT_EQ(from_file.entries[i].crc, from_bytes.entries[i].crc);
        // Line numbers are compared too, as they must keep counting across the pieces.
        EXPECT_EQ(from_file.entries[i].line, from_bytes.entries[i].line);
    }

    EXPECT_FALSE(read_dat_file((dir.path() / "missing.dat").string(), from_file, failure));
    EXPECT_EQ(failure.line, 0u);
    EXPECT_EQ(failure.reason, "cannot be read");
    // A directory exists, and on Linux can even be opened for reading, yet it must give the same
    // reason as a missing file.
    EXPECT_FALSE(read_dat_file(dir.path().string(), from_file, failure));
    EXPECT_EQ(failure.reason, "cannot be read");
}

}  // namespace

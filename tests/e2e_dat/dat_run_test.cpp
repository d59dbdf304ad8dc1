// --dat: a DAT written here stands in for the built-in table for a whole run.
#include <gtest/gtest.h>

#include "archive/rar/rar_test_archive.h"
#include "dat_text.h"
#include "romdata/known_rom_table.h"
#include "support/crc_forge.h"
#include "support/native_forms.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "support/text_count.h"
#include "zip_test_writer.h"

namespace {

using namespace testing_support;
using dat_test::Game;


// Three games; the second's name holds characters no file name may.
struct ThreeGames {
    // The tests pick these by index, and the position of the second decides the line number in its
    // rename message, so the order matters. Its colon is the character that must be replaced, and
    // its image is twice the size of the others.
    std::vector<Game> games = {
        {"Alpha Quest (1985) (Test)", "alpha.rom", dat_test::image(1)},
        {"Beta: The Return (1986) (Test)", "beta.rom", dat_test::image(2, 32768)},
        {"Gamma (1987) (Test)", "gamma.rom", dat_test::image(3)},
    };
};

// A DAT in a folder of the sandbox outside the collection, under a name with a blank.
std::string write_dat(const Sandbox& box, const std::string& text)
{
    // The file's name without ".dat" comes back in the name of the run's database, "ZarnMSX1-Test
    // Set (2024).db", so a change here must be made in the tests below as well.
    std::filesystem::path path = box.root() / "lists" / "Test Set (2024).dat";
    std::filesystem::create_directories(path.parent_path());
    write_file(path, text);
    return path.string();
}

// One image lies loose, one in a zip and one in a rar. An archive takes the game's name but keeps
// its own extension, whatever its member is called. Both rounds, with and without --verify, must
// end the same.
TEST(DatRun, RenameGivesTheDatsNamesToLooseAndArchivedImagesAlike)
{
    for (const char* verify : {"", "--verify"}) {
        SCOPED_TRACE(verify);
        Sandbox box;
        ThreeGames set;
        std::string dat = write_dat(box, dat_test::dat_xml(set.games));
        box.write("one.ROM", set.games[0].image);
        box.write("two.zip", one_member_zip(deflated("inside.rom", set.games[1].image)));
        box.write("three.rar", rar_test::make_archive({rar_test::stored_entry("x.rom", set.games[2].image)}));
        // Seed 9 belongs to no entry of the DAT, so this file must still be in its old place after
        // the run.
        box.write("other.rom", dat_test::image(9));
        auto before = box.tree();
        std::vector<std::string> words = {"rename", "--dat", dat};
        // The empty text stands for "no option" and must not reach the program as an empty word.
        if (*verify != '\0') {
            words.push_back(verify);
        }
        auto result = box.run(words);
        EXPECT_EQ(result.exit_code, 0) << result.out;
        EXPECT_TRUE(box.exists("MSX1Ren/Alpha Quest (1985) (Test).rom")) << result.out;
        EXPECT_TRUE(box.exists("MSX1Ren/Beta - The Return (1986) (Test).zip")) << result.out;
        EXPECT_TRUE(box.exists("MSX1Ren/Gamma (1987) (Test).rar")) << result.out;
        EXPECT_TRUE(box.exists("other.rom")) << "not in the DAT";
        EXPECT_TRUE(nothing_lost(before, box.tree()));
        EXPECT_TRUE(holds(result.out, "Using 3 entries of DAT file " + dat + " (3 games read)\n")) << result.out;
        EXPECT_TRUE(holds(result.out, "DAT file " + dat + ", line 12: \"Beta: The Return (1986) (Test)\" is named "
                                                         "\"Beta - The Return (1986) (Test)\"\n"))
            << result.out;
        EXPECT_TRUE(holds(result.out, "\nStats: 3 entries, 0 redumps, 0 hacks/trainers, 0 bad/overdumps\n"));
        EXPECT_TRUE(holds(result.out, "You have 3 of 3 known MSX1 ROMS (0.999.3 BETA)\n"));
    }
}

TEST(DatRun, ListCountsAgainstTheDatAndKeepsADatabaseOfItsOwn)
{
    Sandbox box;
    ThreeGames set;
    std::string dat = write_dat(box, dat_test::dat_xml(set.games));
    box.write("b.rom", set.games[1].image);
    // The length is given because the text contains null bytes; without it the string would end
    // after "ZARN". These eight bytes are a database with no records, as the check of the new file
    // below shows: the same eight and then one CRC.
    box.write_program_file("ZarnMSX1.db", std::string("ZARN\0\0\0\x1f", 8));

    auto first = box.run({"list", "--dat", dat});
    EXPECT_EQ(first.exit_code, 0) << first.out;
    EXPECT_TRUE(holds(first.out, "Unable to open ZarnMSX1-Test Set (2024).db\n")) << first.out;
    EXPECT_EQ(box.read("MSX1Have.txt"),
              native_text(" You have 1 of 3 known MSX1 ROMS (0.999.3 BETA)\n\nBeta - The Return (1986) (Test)\n"));
    EXPECT_EQ(box.read("MSX1Miss.txt"), native_text(" You are missing 2 of 3 known MSX1 ROMS (0.999.3 BETA)\n\n"
                                                    "Alpha Quest (1985) (Test)\nGamma (1987) (Test)\n"));
    // A record is the CRC's four bytes, highest first: 0x12345678 is stored as 12 34 56 78. The
    // braces build the string from single characters, so a zero byte in the CRC is kept.
    uint32_t crc = crc32_of(set.games[1].image);
    std::string record = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16), static_cast<char>(crc >> 8),
                          static_cast<char>(crc)};
    EXPECT_EQ(box.read_program_file("ZarnMSX1-Test Set (2024).db"), std::string("ZARN\0\0\0\x1f", 8) + record);
    // The run with a DAT must leave the built-in table's database as it was written above.
    EXPECT_EQ(box.read_program_file("ZarnMSX1.db"), std::string("ZARN\0\0\0\x1f", 8)) << "the built-in table's";

    // The second run finds the database that the first one made and passes over the have list; the
    // new image raises the count from 1 to 2.
    box.write("a.rom", set.games[0].image);
    auto second = box.run({"list", "--dat", dat});
    EXPECT_TRUE(holds(second.out, "Found ZarnMSX1-Test Set (2024).db, Ignoring MSX1Have\n")) << second.out;
    EXPECT_TRUE(holds(second.out, "You have 2 of 3 known MSX1 ROMS")) << second.out;
    // Without --dat the same folder is judged by the built-in table and its own, still empty
    // database. Missing the full table count proves that nothing from the DAT runs got into it.
    auto builtin = box.run({"list"});
    EXPECT_TRUE(holds(builtin.out, "Found ZarnMSX1.db, Ignoring MSX1Have\n")) << builtin.out;
    EXPECT_TRUE(holds(builtin.out, "You are missing " + std::to_string(KNOWN_ROM_COUNT) + " of "))
        << "the DAT's images are unknown to the built-in table";
}

TEST(DatRun, ADatThatCannotBeUsedStopsTheRunBeforeTheWalk)
{
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        std::string message;
    };
    const Case cases[] = {
        {"not well-formed", "<?xml version=\"1.0\"?>\n<datafile>\n<game name=\"x\">\n</datafile>\n",
         ", line 4: mismatched tag\n"},
        {"no usable entry",
         "<datafile><game name=\"x\"><rom name=\"a\" size=\"1\"/></game><game name=\"y\"/></datafile>",
         " holds no usable entry (2 games read, none with exactly one ROM that has a CRC)\n"},
        {"text form off its grammar", "clrmamepro ( name x )\ngame ( name \"open\n rom ( crc 00000001 ) )\n",
         ", line 2: a quoted value is not closed on its line\n"},
        {"missing", "", " cannot be read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        // Put together here and not taken from write_dat, because the last case needs the path of
        // a file that is never written.
        std::string dat = (box.root() / "lists" / "Test Set (2024).dat").string();
        if (!c.text.empty()) {
            write_dat(box, c.text);
        }
        box.write("a.rom", dat_test::image(1));
        auto before = box.tree();
        // Both modes share one sandbox and one snapshot. That works because a refused run may
        // change nothing, so the second mode starts from the same state.
        for (const char* mode : {"rename", "list"}) {
            auto result = box.run({mode, "--dat", dat, "--fixdat", "miss.dat"});
            EXPECT_EQ(result.exit_code, 2);
            EXPECT_TRUE(holds(result.out, "DAT file " + dat + c.message)) << result.out;
            EXPECT_FALSE(holds(result.out, "Scanning")) << "no walk";
            EXPECT_EQ(box.tree(), before) << "nothing moved, no list, no fixdat written";
            EXPECT_FALSE(box.program_file_exists("ZarnMSX1-Test Set (2024).db"));
        }
    }
}

}  // namespace

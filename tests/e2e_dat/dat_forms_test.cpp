// --dat with each form of DAT that groups publish: Logiqx XML, clrmamepro text and MAME
// software lists, told apart by content; and entry names no platform refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dat_text.h"
#include "romdata/sha1.h"
#include "support/crc_forge.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

using namespace testing_support;
using dat_test::Game;


// Pads to eight lower-case hex digits, so 0x1a2b becomes "00001a2b"; the buffer has room for these
// and the closing null.
std::string crc_text(const std::vector<uint8_t>& image)
{
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", crc32_of(image));
    return crc;
}

// The same two games in clrmamepro's text form, as No-Intro's text copies are written.
std::string clrmamepro_dat(const std::vector<Game>& games)
{
    // Names go between quotes as they are, with no escaping, so a game passed here must not have a
    // double quote in its name. Size, CRC and SHA-1 are written bare.
    std::string text = "clrmamepro (\r\n\tname \"Test set\"\r\n\tdescription \"Test set\"\r\n\tversion 1\r\n)\r\n\r\n";
    for (const Game& game : games) {
        text += "game (\r\n\tname \"" + game.name + "\"\r\n\tdescription \"" + game.name + "\"\r\n\trom ( name \"" +
                game.rom_name + "\" size " + std::to_string(game.image.size()) + " crc " + crc_text(game.image) +
                " sha1 " + sha1_hex_of(game.image.data(), game.image.size()) + " )\r\n)\r\n\r\n";
    }
    return text;
}

// A software list of the games, each described as "<title> (Japan)" of 1985 by "Test".
std::string softlist_dat(const std::vector<Game>& games)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
                       "<softwarelist name=\"msx1_cart\" description=\"Test carts\">\n";
    // The rom is called "chip.ic1" for each game and rom_name is not used, so an expected name can
    // come from the description, year and publisher alone. The texts are not escaped for XML: a
    // name with "&" or "<" would make the list unreadable.
    for (const Game& game : games) {
        text += "\t<software name=\"x\">\n\t\t<description>" + game.name + " (Japan)</description>\n"
                "\t\t<year>1985</year>\n\t\t<publisher>Test</publisher>\n"
                "\t\t<part name=\"cart\" interface=\"msx_cart\">\n\t\t\t<dataarea name=\"rom\" size=\"" +
                std::to_string(game.image.size()) + "\">\n\t\t\t\t<rom name=\"chip.ic1\" size=\"" +
                std::to_string(game.image.size()) + "\" crc=\"" + crc_text(game.image) + "\" sha1=\"" +
                sha1_hex_of(game.image.data(), game.image.size()) +
                "\"/>\n\t\t\t</dataarea>\n\t\t</part>\n\t</software>\n";
    }
    return text + "</softwarelist>\n";
}

// Returns the path in the form that is handed to --dat, because the tests look for that same text
// in the program's messages. The folder is made when it is not there yet.
std::string write_dat(const Sandbox& box, const std::string& file_name, const std::string& text)
{
    std::filesystem::path path = box.root() / "lists" / file_name;
    std::filesystem::create_directories(path.parent_path());
    write_file(path, text);
    return path.string();
}

// The files are called one.rom and two.rom, which says nothing about the games, so a right name in
// MSX1Ren must have come from the DAT by content. The DAT's extension is misleading in each case,
// which leaves its text as the sign of its form.
TEST(DatForms, EachFormNamesTheImagesWhateverTheFilesName)
{
    std::vector<Game> games = {
        {"Alpha Quest", "alpha.rom", dat_test::image(1)},
        {"Beta: The Return", "beta.rom", dat_test::image(2, 32768)},
    };
    struct Case {
        const char* form;
        std::string file_name;  // never the form's own extension
        std::string text;
        const char* alpha;
        const char* beta;
    };
    // The first two forms give the game's name with ": " turned into " - ". The software list
    // builds a longer one: "Alpha Quest (Japan)" with year 1985 and publisher Test becomes "Alpha
    // Quest (1985) (Test) (J)", the region shortened and moved to the end.
    const Case cases[] = {
        {"Logiqx XML", "set.txt", dat_test::dat_xml(games), "Alpha Quest", "Beta - The Return"},
        {"clrmamepro text", "set.xml", clrmamepro_dat(games), "Alpha Quest", "Beta - The Return"},
        {"software list", "set.dat", softlist_dat(games), "Alpha Quest (1985) (Test) (J)",
         "Beta - The Return (1985) (Test) (J)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // A fresh sandbox per form, so that files renamed for one form cannot satisfy the checks
        // of the next.
        Sandbox box;
        std::string dat = write_dat(box, c.file_name, c.text);
        box.write("one.rom", games[0].image);
        box.write("two.rom", games[1].image);
        auto before = box.tree();
        auto result = box.run({"rename", "--dat", dat});
        EXPECT_EQ(result.exit_code, 0) << result.out;
        EXPECT_TRUE(holds(result.out, "Using 2 entries of DAT file " + dat + " (2 games read)\n")) << result.out;
        EXPECT_TRUE(box.exists(std::string("MSX1Ren/") + c.alpha + ".rom")) << result.out;
        EXPECT_TRUE(box.exists(std::string("MSX1Ren/") + c.beta + ".rom")) << result.out;
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

// Windows takes a name as a device even with an extension behind it and in either case, so the
// part before the first dot is what counts. The hyphen goes right there: "NUL.txt" becomes
// "NUL-.txt", while a hyphen at the end would leave the device name standing. The test has no
// platform condition, so the names are the same everywhere.
TEST(DatForms, NamesThatStandForADeviceOnWindowsAreMarked)
{
    Sandbox box;
    std::vector<Game> games = {
        {"NUL.txt", "a.rom", dat_test::image(1)},
        {"Aux.Edition (1986) (Test)", "b.rom", dat_test::image(2)},
        {"com1.Plus (1987)", "c.rom", dat_test::image(3)},
        {"CON", "d.rom", dat_test::image(4)},
    };
    std::string dat = write_dat(box, "devices.dat", dat_test::dat_xml(games));
    // The file names carry just the index; the link to an entry is the image's content.
    for (size_t i = 0; i < games.size(); ++i) {
        box.write("image" + std::to_string(i) + ".rom", games[i].image);
    }
    auto before = box.tree();
    auto result = box.run({"rename", "--dat", dat});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    for (const char* name : {"NUL-.txt", "Aux-.Edition (1986) (Test)", "com1-.Plus (1987)", "CON-"}) {
        EXPECT_TRUE(box.exists(std::string("MSX1Ren/") + name + ".rom")) << name << "\n" << result.out;
    }
    EXPECT_TRUE(holds(result.out, "\"NUL.txt\" is named \"NUL-.txt\"\n")) << result.out;
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// CRC and name of every line of a MESS export that keeps names whole: "cccccccc= Name | ...".
std::map<std::string, std::string> exported_names(const std::string& out)
{
    // Other output of the run passes through here too, so lines of a different shape are skipped.
    // If a CRC occurs twice the later line wins.
    std::map<std::string, std::string> names;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        // A last line without a newline is taken to the end of the text, and start is then set to
        // the size, which ends the loop.
        std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        size_t bar = line.find(" | ");
        // The length is tested first because compare throws when its start lies past the end. The
        // last test demands that the first character outside lower-case hex is at index 8, so the
        // eight before it are all digits of the CRC. In "0123abcd= Foo | x" the bar is found at 13
        // and the name is the 3 characters from 10.
        if (line.size() > 10 && line.compare(8, 2, "= ") == 0 && bar != std::string::npos &&
            line.find_first_not_of("0123456789abcdef") == 8) {
            names[line.substr(0, 8)] = line.substr(10, bar - 10);
        }
    }
    return names;
}

// The software list the built-in table is made from gives, read with --dat, the table's own
// names: the generator's naming rules and the reader's cannot drift apart unnoticed.
TEST(DatForms, TheSoftwareListGivesTheBuiltInTablesNames)
{
    const std::filesystem::path list = "/usr/share/games/mame/hash/msx1_cart.xml";
    // The list comes from a system package, so a machine without it skips the test and does not
    // fail it.
    if (!std::filesystem::exists(list)) {
        GTEST_SKIP() << list << " is not installed (Debian's mame-data): the comparison is left out";
    }
    Sandbox box;
    auto builtin_run = box.run({"mxxxcxxxxxx"});
    auto dat_run = box.run({"mxxxcxxxxxx", "--dat", list.string()});
    ASSERT_EQ(dat_run.exit_code, 0) << dat_run.out;
    std::map<std::string, std::string> builtin = exported_names(builtin_run.out);
    std::map<std::string, std::string> from_list = exported_names(dat_run.out);
    // Guards the loop below: with an empty or badly parsed export it would compare nothing and
    // pass.
    ASSERT_GT(builtin.size(), 1000u) << builtin_run.out;

    // The three entries the generator adds of its own are not in the list.
    const std::vector<std::string> added = {"af99376f", "3b8fdf44", "381b3431"};
    // Walks the built-in side, so entries that just the list has are no failure. A CRC the list
    // lacks must be one of the three added ones; the loop then moves on, since there is no found
    // entry to compare.
    for (const auto& [crc, name] : builtin) {
        auto found = from_list.find(crc);
        if (found == from_list.end()) {
            EXPECT_NE(std::find(added.begin(), added.end(), crc), added.end()) << crc << " " << name;
            continue;
        }
        EXPECT_EQ(found->second, name) << crc;
    }
    EXPECT_FALSE(holds(dat_run.out, "\" is named \"")) << "no name needed repair:\n" << dat_run.out;
}

}  // namespace

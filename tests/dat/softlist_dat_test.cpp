// Reading MAME software lists: which ROMs count, names built as the built-in table's are
// (the cases are those the table's generator is checked with, tests/tools), and the form
// told from the content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat/dat_form.h"
#include "dat/dat_reader.h"
#include "dat/softlist_names.h"

namespace {

// One software with one ROM area holding `roms`.
std::string software(const std::string& name, const std::string& description, const std::string& year,
                     const std::string& publisher, const std::string& roms, const std::string& area = "rom")
{
    // Takes nine lines plus those of `roms`, from which the line numbers in the notes follow. A
    // game DAT has its rom directly under the game; here it lies two levels further down, in a
    // part and a data area, and `area` names the latter.
    return "<software name=\"" + name + "\">\n<description>" + description + "</description>\n<year>" + year +
           "</year>\n<publisher>" + publisher + "</publisher>\n<part name=\"cart\" interface=\"msx_cart\">"
           "<feature name=\"slot\" value=\"ascii8\"/>\n<dataarea name=\"" + area + "\" size=\"16384\">\n" + roms +
           "</dataarea>\n</part>\n</software>\n";
}

// Each ROM has the same name, size and SHA-1, so only the CRC tells them apart. Entries that share
// a SHA-1 are therefore seen to stay, as repeats are found by CRC.
std::string rom(const std::string& crc, const std::string& more = "")
{
    return "<rom name=\"chip.ic1\" size=\"16384\" crc=\"" + crc + "\" sha1=\"0733cd627467a866846e15caf1770a5594eaf4cc\" " +
           more + "/>\n";
}

std::string softlist(const std::string& softwares)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
           "<softwarelist name=\"msx1_cart\" description=\"MSX1 cartridges\">\n" +
           softwares + "</softwarelist>\n";
}

TEST(SoftlistDat, ChipNamesGiveWayToTheTablesNames)
{
    // Zanac takes ten lines, 4 to 13; Mirrored has two rom lines and fills 14 to 24, so Two Chips
    // starts on 25. The reload element of Mirrored has no CRC and leaves it a game of one ROM.
    // Kanji Only does have a CRC, but in an area not named "rom", so it counts as having none.
    std::string list = softlist(
        software("zanac", "Zanac (Japan)", "1986", "Pony Canyon", rom("deadbeef")) +                  // line 4
        software("mirrored", "Mirrored (Japan)", "1985", "A",
                 rom("00000001") + "<rom size=\"16384\" offset=\"0x4000\" loadflag=\"reload\"/>\n") +
        software("twochips", "Two Chips (Japan)", "1985", "A", rom("00000002") + rom("00000003")) +
        software("kanjionly", "Kanji Only (Japan)", "1985", "A", rom("00000004"), "kanji") +
        software("baddump", "Status Bad (Japan, alt)", "1985", "C", rom("00000005", "status=\"baddump\"")) +
        "<software name=\"nodesc\"><part name=\"c\"><dataarea name=\"rom\">" + rom("00000006") +
        "</dataarea></part></software>\n");
    DatContents dat;
    DatFailure failure;
    ASSERT_TRUE(read_dat_bytes(list, dat, failure)) << failure.line << ": " << failure.reason;
    EXPECT_EQ(dat.form, DatForm::SOFTWARE_LIST_XML);
    EXPECT_EQ(dat.header.name, "msx1_cart");
    EXPECT_EQ(dat.header.description, "MSX1 cartridges");
    // The three left out are counted too, also the one without a description.
    EXPECT_EQ(dat.games_read, 6);
    ASSERT_EQ(dat.entries.size(), 3u);
    EXPECT_EQ(dat.entries[0].name, "Mirrored (1985) (A) (J)");
    // The dump status comes from the rom element, not the description, and reaches the name as
    // [b1]. A bad dump is marked, not left out.
    EXPECT_EQ(dat.entries[1].name, "Status Bad (1985) (C) (J) [a1][b1]");
    const DatEntry& zanac = dat.entries[2];
    EXPECT_EQ(zanac.name, "Zanac (1986) (Pony Canyon) (J)");
    // game_name keeps the description as the list has it; only the entry name is rebuilt with
    // year, publisher and region.
    EXPECT_EQ(zanac.game_name, "Zanac (Japan)");
    EXPECT_EQ(zanac.rom_name, "chip.ic1");
    EXPECT_EQ(zanac.crc, 0xdeadbeefu);
    EXPECT_EQ(zanac.size, 16384);
    EXPECT_EQ(zanac.line, 4u);
    std::vector<std::string> notes;
    for (const DatNote& note : dat.notes) {
        notes.push_back(describe_dat_note(note));
    }
    // No note for the names built: they are the list's own way of naming, not a repair.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "line 25: \"Two Chips (Japan)\" is left out: more than one ROM with a CRC",
                         "line 36: \"Kanji Only (Japan)\" is left out: no ROM with a CRC",
                         "line 56: \"\" is left out: no name usable as a file name",
                     }));
}

// Calls softlist_entry_name directly, so the names are seen before the safe-name rules and before
// names are made unique.
TEST(SoftlistNames, BuiltAsTheTablesNames)
{
    struct Case {
        const char* description;
        const char* year;
        const char* publisher;
        bool bad_dump;
        const char* name;
    };
    // A name is put together as title, year, publisher, region, then marks. "The Long Title - Part
    // Two (Japan, alt 2)" moves its article to the end of the main title, before " - ", turns
    // Japan into (J) and alt 2 into [a2]. A "?" in place of a digit becomes "x", 198? to 198x,
    // while one after a full year, as in 1984?, is dropped. A bad dump already numbered in the
    // description gets no second mark: [b2], not [b2][b1].
    const Case cases[] = {
        {"10-Yard Fight (Japan)", "1986", "Irem", false, "10-Yard Fight (1986) (Irem) (J)"},
        {"The Black Onyx II - Search For The Fire Crystal (Japan)", "1985", "Ascii", false,
         "Black Onyx II, The - Search For The Fire Crystal (1985) (Ascii) (J)"},
        {"The Castle (Japan)", "1986", "Ascii", false, "Castle, The (1986) (Ascii) (J)"},
        {"The Long Title - Part Two (Japan, alt 2)", "198?", "Konami?", false,
         "Long Title, The - Part Two (198x) (Konami) (J) [a2]"},
        {"Doubt Year (Europe?)", "1984?", "B", false, "Doubt Year (1984) (B) (E)"},
        {"Bad Dump (Korea, bad 2?)", "19??", "C", true, "Bad Dump (19xx) (C) (K) [b2]"},
        {"Status Bad (Japan, alt)", "1985", "C", true, "Status Bad (1985) (C) (J) [a1][b1]"},
        {"Hacked One (Korea, hacked?)", "1985", "C", false, "Hacked One (1985) (C) (K) [h1]"},
        {"First Name (Europe) ~ Second Name (Japan) (alt)", "1986", "D", false, "First Name (1986) (D) (E-J) [a1]"},
        {"Same Publisher (Japan, Pony Canyon)", "1986", "Pony Canyon", false,
         "Same Publisher (1986) (Pony Canyon) (J)"},
        {"Versioned (Brazil, version 1.1)", "1986", "E", false, "Versioned (1986) (E) (B) (v1.1)"},
        {"Proto (Japan, prototype)", "1986", "E", false, "Proto (1986) (E) (J) (prototype)"},
        {"Drive + 3.5\" Floppy (Controller + drive) (Belgium/Netherlands)", "1986", "F ~ G", false,
         "Drive & 3.5in Floppy (Controller & drive) (1986) (F - G) (Be-Nl)"},
        {"\u03b1Roid: Q*bert_x? (Japan)", "1986", "<unknown>", false, "Alpha Roid - Q-bert-x (1986) (Unknown) (J)"},
        {"No Region", "1990", "H", false, "No Region (1990) (H)"},
        {"Daiva Story 4: Asura's Bloodfeud (Japan)", "1987", "T&E Soft", false,
         "Daiva Story 4 - Asura's Bloodfeud (1987) (T&E Soft) (J)"},
        {"Othello (Japan, Sony)", "1985", "Sony", false, "Othello (1985) (Sony) (J)"},
        {"HOT\u30fb" "B Title (Japan)", "1985", "HOT\u30fb" "B", false, "Hot-B Title (1985) (Hot-B) (J)"},
        // no publisher, no year; a year of another form; an alt number too long to be one
        {"Bare", "", "", false, "Bare (Unknown)"},
        {"Odd Year (Japan)", "c. 1990", "X", false, "Odd Year (c. 1990) (X) (J)"},
        {"Long Alt (Japan, alt 1234567)", "1985", "X", false, "Long Alt (Japan, alt 1234567) (1985) (X)"},
        // what no rule of the list maps is left for the safe-name rules
        {"Title:Sub (Japan)", "1985", "X", false, "Title:Sub (1985) (X) (J)"},
    };
    for (const Case& c : cases) {
        // These rules differ from those of make_safe_entry_name: the alpha title gives "Alpha
        // Roid" here and "AlphaRoid" there, and "Title:Sub" passes unchanged here. The order in
        // which the two are applied therefore matters.
        EXPECT_EQ(softlist_entry_name({c.description, c.year, c.publisher, c.bad_dump}), c.name) << c.description;
    }
}

// Only text and XML are told apart at this point: a softwarelist root still gives LOGIQX_XML. That
// a DAT is a software list shows once it is read, as dat.form in the first test does.
TEST(DatForm, ToldFromTheFirstBytes)
{
    struct Case {
        const char* head;
        DatForm form;
    };
    // A byte order mark and blanks are skipped before the first word or comment is judged. One
    // slash is not a comment, so "/x" is not taken for text. Whatever is not recognised as text,
    // even an empty head, counts as XML, and it is then the XML reader that gives the reason for
    // refusing it.
    const Case cases[] = {
        {"clrmamepro (\n", DatForm::CLRMAMEPRO_TEXT},
        {"\xef\xbb\xbf\r\n  game ( name x )", DatForm::CLRMAMEPRO_TEXT},
        {"// comment\ngame (", DatForm::CLRMAMEPRO_TEXT},
        {"/* comment */ game (", DatForm::CLRMAMEPRO_TEXT},
        {"<?xml version=\"1.0\"?><datafile/>", DatForm::LOGIQX_XML},
        {"\xef\xbb\xbf<softwarelist/>", DatForm::LOGIQX_XML},
        {"\xff\xfe<\0d\0", DatForm::LOGIQX_XML},
        {"", DatForm::LOGIQX_XML},
        {" \n ", DatForm::LOGIQX_XML},
        {"/x", DatForm::LOGIQX_XML},
        {"\x01\x02", DatForm::LOGIQX_XML},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detect_dat_form(c.head), c.form) << c.head;
    }
}

}  // namespace

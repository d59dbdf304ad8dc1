// The Have and Miss lists, the database and the duplicate lists at the end of a run, and
// what the next run reads back from them.
#include <gtest/gtest.h>

#include "romdata/known_rom_table.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

// The bytes are listed one by one, so zero bytes inside a CRC stay in the string: 0x0A00FF01 gives
// 0A 00 FF 01. The database holds one such record for each entry present.
std::string be32(uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// Eight bytes, the magic and a format field. The explicit length keeps the field's leading zeros,
// at which a plain C string would end at once.
const std::string HEADER = std::string("ZARN") + std::string("\0\0\0\x1f", 4);

// The head of the Have list with its blank line. In the file it starts with a space; the console
// shows the same text without it, hence the substr(1) where the output is checked.
std::string have_summary(int present)
{
    return " You have " + std::to_string(present) + " of " + std::to_string(KNOWN_ROM_COUNT) +
           " known MSX1 ROMS (0.999.3 BETA)\n\n";
}

TEST(HaveLists, AFirstListRunWritesTheDatabaseAndBothLists)
{
    Sandbox box;
    const int entries[] = {2, 10, 40};
    for (int e : entries) {
        box.write("img" + std::to_string(e) + ".rom", make_known_image(e, 16384, e));
    }
    auto result = box.run({"list"});
    EXPECT_NE(result.out.find("Unable to open ZarnMSX1.db\n"), std::string::npos);
    // Records stand in table order, 8 + 3 * 4 = 20 bytes in all.
    EXPECT_EQ(box.read_program_file("ZarnMSX1.db"),
              HEADER + be32(known_crc_at(2)) + be32(known_crc_at(10)) + be32(known_crc_at(40)));
    EXPECT_EQ(box.read("MSX1Have.txt"),
              have_summary(3) + known_name_at(2) + "\n" + known_name_at(10) + "\n" + known_name_at(40) + "\n");
    std::string miss = box.read("MSX1Miss.txt");
    std::string miss_summary = " You are missing " + std::to_string(KNOWN_ROM_COUNT - 3) + " of " +
                               std::to_string(KNOWN_ROM_COUNT) + " known MSX1 ROMS (0.999.3 BETA)\n\n";
    EXPECT_EQ(miss.substr(0, miss_summary.size()), miss_summary);
    // One line end for each missing name, and two more for the summary and its blank line.
    EXPECT_EQ(std::count(miss.begin(), miss.end(), '\n'), KNOWN_ROM_COUNT - 3 + 2);
    // The line ends on both sides ask for a whole line, so a longer name that contains this one
    // does not count.
    EXPECT_EQ(miss.find("\n" + known_name_at(10) + "\n"), std::string::npos);
    EXPECT_NE(result.out.find(have_summary(3).substr(1)), std::string::npos);
}

TEST(HaveLists, OldFormatSwapsTheWords)
{
    Sandbox box;
    box.write("a.rom", make_known_image(0));
    box.run({"list", "oldformat"});
    EXPECT_NE(box.read("MSX1Have.txt").find(" known MSX1 0.999.3 BETA (ROMS)\n\n"), std::string::npos);
    EXPECT_NE(box.read("MSX1Miss.txt").find(" known MSX1 0.999.3 BETA (ROMS)\n\n"), std::string::npos);
}

// The first run's database marks both entries as present, so finding each once more makes 1 + 1 =
// 2 copies. Within the second run each turned up once, so there is no list for this session.
TEST(HaveLists, TwoListRunsMakeEveryImageAGlobalDuplicate)
{
    Sandbox box;
    box.write("a.rom", make_known_image(1));
    box.write("b.rom", make_known_image(20));
    box.run({"list"});
    auto second = box.run({"list"});
    EXPECT_NE(second.out.find("Found ZarnMSX1.db, Ignoring MSX1Have\n"), std::string::npos);
    EXPECT_EQ(box.read("MSX1DupesG.txt"),
              known_name_at(1) + " [2 copies]\n" + known_name_at(20) + " [2 copies]\n");
    EXPECT_FALSE(box.exists("MSX1DupesL.txt"));
    EXPECT_NE(second.out.find("2 duplicates in total were found (previous + this session)\n"), std::string::npos);
}

TEST(HaveLists, TwoCopiesInOneRunGoToBothDuplicateLists)
{
    Sandbox box;
    box.write("a.rom", make_known_image(4, 16384, 1));
    box.write("b.rom", make_known_image(4, 16384, 2));
    auto result = box.run({"list"});
    EXPECT_EQ(box.read("MSX1DupesL.txt"), known_name_at(4) + " [2 copies]\n");
    EXPECT_EQ(box.read("MSX1DupesG.txt"), known_name_at(4) + " [2 copies]\n");
    EXPECT_NE(result.out.find("Multiple copies of the following were found (this session):\n" + known_name_at(4) +
                              " [2 copies]\n"),
              std::string::npos);
    box.run({"list"});
    // The database notes presence and not a count: it adds one copy to the two found now, 1 + 2 =
    // 3. The global list is written anew, while the session list grows at its end and keeps its
    // line from the first run.
    EXPECT_EQ(box.read("MSX1DupesG.txt"), known_name_at(4) + " [3 copies]\n");
    EXPECT_EQ(box.read("MSX1DupesL.txt"), known_name_at(4) + " [2 copies]\n" + known_name_at(4) + " [2 copies]\n");
}

TEST(HaveLists, NothingPresentWritesOnlyTheMissList)
{
    Sandbox box;
    box.run({"list"});
    EXPECT_TRUE(box.exists("MSX1Miss.txt"));
    EXPECT_FALSE(box.exists("MSX1Have.txt"));
    EXPECT_FALSE(box.program_file_exists("ZarnMSX1.db"));
}

TEST(HaveLists, TheDatabaseIsReadByItsMagicAndFormatByte)
{
    struct Case {
        std::string format;
        bool accepted;
    };
    // The last format byte decides: 0x1f is accepted whatever these cases put in the three bytes
    // before it, 0x1e is not.
    const Case cases[] = {{std::string("\0\0\0\x1f", 4), true}, {"\x01\x02\x03\x1f", true}, {std::string("\0\0\0\x1e", 4), false}};
    for (const auto& c : cases) {
        Sandbox box;
        // The database records entry 6; the Have list records entry 9.
        box.write_program_file("ZarnMSX1.db", "ZARN" + c.format + be32(known_crc_at(6)));
        box.write("MSX1Have.txt", have_summary(1) + known_name_at(9) + "\n");
        box.write("x.rom", make_known_image(0));
        box.run({"list"});
        std::string have = box.read("MSX1Have.txt");
        // An accepted database hides the Have list and a refused one gives way to it, so in each
        // case exactly one of entries 6 and 9 survives.
        EXPECT_EQ(have.find(known_name_at(6)) != std::string::npos, c.accepted);
        EXPECT_EQ(have.find(known_name_at(9)) != std::string::npos, !c.accepted);
    }
}

TEST(HaveLists, AHeaderOnlyDatabaseMarksNothingAndHidesTheHaveList)
{
    Sandbox box;
    box.write_program_file("ZarnMSX1.db", HEADER);
    box.write("MSX1Have.txt", have_summary(1) + known_name_at(9) + "\n");
    // Something must be present for a Have list to be written; without this image the old list
    // would stay and still name entry 9.
    box.write("x.rom", make_known_image(0));
    box.run({"list"});
    EXPECT_EQ(box.read("MSX1Have.txt"), have_summary(1) + known_name_at(0) + "\n");
}

TEST(HaveLists, AHaveListInAnyOrderAndWithWindowsLineEndsLosesNoName)
{
    Sandbox box;
    // The names stand as 30, 5, 12 and the collection holds no image, so the result comes from
    // this text alone, put into table order with plain line ends.
    box.write("MSX1Have.txt", " You have 3 of 9 known MSX1 ROMS\r\n\r\n" + known_name_at(30) + "\r\n" + known_name_at(5) +
                                  "\r\n" + known_name_at(12));  // last line without a line end
    box.run({"list", "nodb"});
    EXPECT_EQ(box.read("MSX1Have.txt"),
              have_summary(3) + known_name_at(5) + "\n" + known_name_at(12) + "\n" + known_name_at(30) + "\n");
    EXPECT_FALSE(box.program_file_exists("ZarnMSX1.db"));
}

TEST(HaveLists, AZeroByteEndsTheTextOfAHaveListLine)
{
    using namespace std::string_literals;
    Sandbox box;
    std::string cut_short = known_name_at(7);
    // The s suffix keeps the zero bytes, which would otherwise end each literal. Two of the four
    // lines mark an entry, so the 3 in the old summary plays no part in the new count of 2.
    box.write("MSX1Have.txt", have_summary(3) + known_name_at(5) + "\0 and what a tool added\n"s +  // marks 5
                                  "\0"s + known_name_at(6) + "\n" +                              // empty: passed over
                                  cut_short.substr(0, 2) + "\0"s + cut_short.substr(2) + "\n" + // 2 characters
                                  known_name_at(8) + "\0\r\n"s);                                 // marks 8
    box.run({"list", "nodb"});
    EXPECT_EQ(box.read("MSX1Have.txt"), have_summary(2) + known_name_at(5) + "\n" + known_name_at(8) + "\n");
}

TEST(HaveLists, NodbNeitherReadsNorWritesTheDatabase)
{
    Sandbox box;
    box.write_program_file("ZarnMSX1.db", HEADER + be32(known_crc_at(6)));
    // Entry 6 is on record and entry 0 is found now, so an update would add a record; the
    // unchanged bytes show that none was made.
    box.write("x.rom", make_known_image(0));
    auto result = box.run({"list", "nodb"});
    EXPECT_NE(result.out.find("NODB specified, ignoring ZarnMSX1.db\n"), std::string::npos);
    EXPECT_NE(result.out.find("NODB specified, ZarnMSX1.db was not updated\n"), std::string::npos);
    EXPECT_EQ(box.read_program_file("ZarnMSX1.db"), HEADER + be32(known_crc_at(6)));
}

TEST(HaveLists, WhenTheHaveListCannotBeWrittenTheDatabaseIsStillWhole)
{
    Sandbox box;
    box.write("x.rom", make_known_image(0));
    // A directory where the Have list should go makes its creation fail; run without
    // root rights, so that the fall-back place in the root directory fails as well.
    std::filesystem::create_directories(box.collection() / "MSX1Have.txt");
    box.run_unprivileged({"list"});
    EXPECT_EQ(box.read_program_file("ZarnMSX1.db"), HEADER + be32(known_crc_at(0)));
}

}  // namespace

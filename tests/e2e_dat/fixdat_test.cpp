// --fixdat: the entries a list run finds missing, as a DAT that the DAT reader takes back.
#include <gtest/gtest.h>

#include "dat/dat_reader.h"
#include "dat_text.h"
#include "romdata/known_rom_table.h"
#include "romdata/sha1.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/native_forms.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;
using dat_test::Game;

// Takes the name relative to the collection, where a run puts a fixdat given without a folder.
// EXPECT is used because gtest's ASSERT cannot leave a function that returns a value; after a
// failed read the callers' own ASSERT on the number of entries stops the test.
DatContents read_back(const Sandbox& box, const std::string& relative)
{
    DatContents dat;
    DatFailure failure;
    EXPECT_TRUE(read_dat_file((box.collection() / relative).string(), dat, failure)) << failure.reason;
    return dat;
}

// The first game is present and the other two are missing. Gamma has neither size nor SHA-1 in the
// DAT, so one entry is left to write. Its "&", "<" and ">" must survive being escaped in the DAT,
// read, written and read once more.
TEST(Fixdat, ADatRunWritesTheMissingEntriesWithTheirRomsAsTheDatGaveThem)
{
    Sandbox box;
    std::vector<Game> games = {
        {"Alpha (1985)", "alpha.rom", dat_test::image(1)},
        {"Beta & Co (1986)", "beta <1>.rom", dat_test::image(2, 32768)},
        {"Gamma (1987)", "gamma.rom", dat_test::image(3), false, false},
    };
    std::filesystem::path dat = box.root() / "set.dat";
    write_file(dat, dat_test::dat_xml(games));
    box.write("a.rom", games[0].image);
    // The folder "out" does not exist, so this run must fail with exit code 1 and name the path as
    // it was given.
    auto result = box.run({"list", "--dat", dat.string(), "--fixdat", "out/missing.dat"});
    // The folder of the fixdat is not made: it is a path the user gives.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Cannot write out/missing.dat\n"), std::string::npos) << result.out;

    result = box.run({"list", "--dat", dat.string(), "--fixdat", "missing.dat"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    // A rom without a size is not a valid Logiqx DAT entry.
    EXPECT_NE(result.out.find("1 missing entries are left out of the fixdat missing.dat: their sizes are not known\n"),
              std::string::npos)
        << result.out;
    DatContents missing = read_back(box, "missing.dat");
    EXPECT_EQ(missing.header.name, "ZarnMSX1 fixdat");
    // The day of the run is not known in advance, so the date is checked by its length, and the
    // version by being equal to it.
    EXPECT_EQ(missing.header.date.size(), 10u) << missing.header.date;
    EXPECT_EQ(missing.header.version, missing.header.date);
    ASSERT_EQ(missing.entries.size(), 1u);
    EXPECT_EQ(missing.entries[0].name, "Beta & Co (1986)");
    EXPECT_EQ(missing.entries[0].rom_name, "beta <1>.rom");
    EXPECT_EQ(missing.entries[0].crc, crc32_of(games[1].image));
    EXPECT_EQ(missing.entries[0].size, 32768);
    EXPECT_EQ(missing.entries[0].sha1, sha1_hex_of(games[1].image.data(), games[1].image.size()));
    std::string written = box.read("missing.dat");
    // Takes out the carriage returns and lets native_text put the line ends back. The two texts
    // are equal just when each line of the file ends in the platform's way; a mixture would
    // differ.
    std::string bare = written;
    std::erase(bare, '\r');
    EXPECT_EQ(written, native_text(bare)) << "the platform's text line ends";
}

TEST(Fixdat, TheBuiltInTableGivesItsSizesAndSha1sAndTheMissListsExclusionsHold)
{
    Sandbox box;
    // Entry 0 will be present, entry 1 is excluded and entry 2 is checked by name as the first one
    // written, so the search starts at 3. The result is -1 when nothing fits, and the ASSERT stops
    // the test before that is used as an index.
    int detailed = dat_test::builtin_entry(true, 3);  // past the entries present and excluded
    ASSERT_GE(detailed, 0);
    box.write("a.rom", make_known_image(0));
    // The record ending in ";;N" takes entry 1 off the miss list; the fixdat must leave it out
    // too.
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n" + known_name_at(1) + ":Skipped;;N\n");
    auto result = box.run({"list", "--fixdat", "missing.dat"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    int without_size = 0;
    // Starts at 2 to skip the present and the excluded entry, which are not missing and so must
    // not be counted as left out. With 10 entries and 3 of these without a size, the file would
    // hold 10 - 2 - 3 = 5.
    for (int i = 2; i < KNOWN_ROM_COUNT; ++i) {
        without_size += KNOWN_ROM_DETAILS[i].size == 0;
    }
    ASSERT_GT(without_size, 0) << "the table's added entries give no size";
    EXPECT_NE(result.out.find(std::to_string(without_size) + " missing entries are left out of the fixdat missing.dat"),
              std::string::npos)
        << result.out;
    DatContents missing = read_back(box, "missing.dat");
    ASSERT_EQ(missing.entries.size(), static_cast<size_t>(KNOWN_ROM_COUNT - 2 - without_size))
        << "one present, one excluded, and those without a size left out";
    EXPECT_EQ(missing.entries[0].name, known_name_at(2));
    // Without this flag the loop would pass in silence if the chosen entry were not in the file at
    // all.
    bool seen = false;
    for (const DatEntry& entry : missing.entries) {
        if (entry.name == known_name_at(detailed)) {
            seen = true;
            EXPECT_EQ(entry.crc, known_crc_at(detailed));
            EXPECT_EQ(entry.size, KNOWN_ROM_DETAILS[detailed].size);
            EXPECT_EQ(entry.sha1, KNOWN_ROM_DETAILS[detailed].sha1);
            // For the built-in table the rom's file name is expected to be the entry's name with
            // ".rom" added.
            EXPECT_EQ(entry.rom_name, entry.name + ".rom");
        }
    }
    EXPECT_TRUE(seen);
}

// The option is refused as a usage error, exit code 2, and not ignored. The unchanged tree shows
// that no fixdat was written and the collection was not touched.
TEST(Fixdat, AModeWithoutAMissListRefusesIt)
{
    for (const char* mode : {"scan", "audit", "messnames"}) {
        Sandbox box;
        SCOPED_TRACE(mode);
        box.write("a.rom", make_known_image(0));
        auto before = box.tree();
        auto result = box.run({mode, "--fixdat", "missing.dat"});
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.out.find("--fixdat needs a list, rename, move or inplace run\n"), std::string::npos);
        EXPECT_EQ(box.tree(), before);
    }
}

}  // namespace

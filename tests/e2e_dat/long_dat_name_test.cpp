// A DAT whose name is long (but legal) keeps a database of its own like any other DAT.
#include <gtest/gtest.h>

#include "dat_text.h"
#include "run/names.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

using namespace testing_support;


// Stems of 244 and 251 characters: "<stem>.dat" is a legal name of 248 and 255 bytes, but
// "ZarnMSX1-<stem>.db" would pass the 255-byte limit.
TEST(LongDatName, ADatWithALongNameKeepsItsDatabaseAcrossRuns)
{
    for (size_t length : {244, 251}) {
        SCOPED_TRACE(length);
        Sandbox box;
        std::vector<dat_test::Game> games = {{"Alpha (1985) (Test)", "alpha.rom", dat_test::image(1)},
                                             {"Beta (1986) (Test)", "beta.rom", dat_test::image(2)}};
        std::string stem = std::string(length - 9, 'L') + " (Test) 1";
        ASSERT_EQ(stem.size(), length);
        std::filesystem::path dat = box.root() / "lists" / (stem + ".dat");
        std::filesystem::create_directories(dat.parent_path());
        write_file(dat, dat_test::dat_xml(games));
        box.write("a.rom", games[0].image);
        std::string database = database_file_name(dat.string());

        auto first = box.run({"list", "--dat", dat.string()});
        EXPECT_EQ(first.exit_code, 0) << first.out;
        EXPECT_FALSE(holds(first.out, "Cannot write")) << first.out;
        ASSERT_TRUE(box.program_file_exists(database)) << first.out;

        // The second run knows "a.rom" from the database alone.
        std::filesystem::remove(box.collection() / "a.rom");
        auto second = box.run({"list", "--dat", dat.string()});
        EXPECT_EQ(second.exit_code, 0) << second.out;
        EXPECT_TRUE(holds(second.out, "Found " + database + ", Ignoring MSX1Have\n")) << second.out;
        EXPECT_TRUE(holds(second.out, "You have 1 of 2 known MSX1 ROMS")) << second.out;
    }
}

}  // namespace

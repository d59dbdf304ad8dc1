// The database name of a run: one per table, so a DAT's never mixes with the built-in one.
#include <gtest/gtest.h>

#include "run/names.h"

namespace {

TEST(DatabaseName, ARunWithADatNamesItsDatabaseAfterTheDatsFileName)
{
    struct Case {
        std::optional<std::string> dat;
        const char* database;
    };
    const Case cases[] = {
        {std::nullopt, "ZarnMSX1.db"},
        {"MSX.dat", "ZarnMSX1-MSX.db"},
        {"lists/MSX - ROMs (2024).xml", "ZarnMSX1-MSX - ROMs (2024).db"},
        {"/abs/dir.v2/set", "ZarnMSX1-set.db"},      // a dot in a folder is no extension
        {"two.dots.dat", "ZarnMSX1-two.dots.db"},   // only the last extension goes
        {".hidden", "ZarnMSX1-.hidden.db"},          // a leading dot is the name itself
        {"", "ZarnMSX1-.db"},                        // (such a DAT fails to be read anyway)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(database_file_name(c.dat), c.database) << c.dat.value_or("(none)");
    }
}

}  // namespace

// The built-in table as the program sees it: lookups, counters and the statistics line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/messages.h"
#include "run/run_settings.h"
#include "romdata/known_rom_table.h"
#include "romdata/table_stats.h"
#include "support/images.h"

namespace {

RunSettings loaded()
{
    RunSettings rs;
    parse_known_crcs(rs);
    return rs;
}

TEST(KnownRomTable, EveryEntryIsFoundByTextAndByNumber)
{
    RunSettings rs = loaded();
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        char text[9];
        std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(rs.known_crc[i]));
        EXPECT_EQ(std::string(text), std::string(KNOWN_ROM_TABLE[i], 8));
        EXPECT_EQ(find_known_by_text(text), i);
        EXPECT_EQ(find_known_by_crc(rs, rs.known_crc[i]), i);
    }
}

TEST(KnownRomTable, ALeadingZeroCrcIsFoundBothWays)
{
    RunSettings rs = loaded();
    int index = find_known_by_text("0c989ad1");
    ASSERT_GE(index, 0);
    EXPECT_EQ(find_known_by_crc(rs, 0x0c989ad1u), index);
    EXPECT_EQ(std::string(known_rom_name(index)).rfind("3-D Golf Simulation", 0), 0u);
}

TEST(KnownRomTable, UnknownAndUpperCaseCrcsAreNotFound)
{
    RunSettings rs = loaded();
    EXPECT_EQ(find_known_by_text("0C989AD1"), -1);
    EXPECT_EQ(find_known_by_text("00000000"), -1);
    EXPECT_EQ(find_known_by_crc(rs, 0), -1);
    std::set<uint32_t> all(rs.known_crc.begin(), rs.known_crc.end());
    uint32_t unknown = 1;
    while (all.count(unknown)) {
        ++unknown;
    }
    EXPECT_EQ(find_known_by_crc(rs, unknown), -1);
}

TEST(KnownRomTable, TheSweepingSearchWrapsAround)
{
    RunSettings rs = loaded();
    int last = KNOWN_ROM_COUNT - 1;
    EXPECT_EQ(find_known_by_crc_from(rs, rs.known_crc[0], last), 0);
    EXPECT_EQ(find_known_by_crc_from(rs, rs.known_crc[last], 0), last);
    EXPECT_EQ(find_known_by_crc_from(rs, rs.known_crc[last], 999999), last);
}

TEST(KnownRomTable, ParsingClearsTheCounters)
{
    RunSettings rs = loaded();
    rs.have_count[0] = 5;
    rs.session_count[0] = 3;
    parse_known_crcs(rs);
    EXPECT_EQ(rs.have_count[0], 0);
    EXPECT_EQ(rs.session_count[0], 0);
}

TEST(KnownRomTable, CountersStopAt127)
{
    int8_t counter = 125;
    for (int i = 0; i < 10; ++i) {
        count_up(counter);
    }
    EXPECT_EQ(counter, 127);
}

std::string stats_output(RunSettings& rs)
{
    ::testing::internal::CaptureStdout();
    print_table_stats(rs);
    return ::testing::internal::GetCapturedStdout();
}

TEST(TableStats, TheLineCountsTheTable)
{
    // The table holds hacks ("[h1]") and bad dumps ("[b1]"), no redumps or unclassed names.
    int hacks = 0;
    int bad = 0;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        std::string name = known_rom_name(i);
        hacks += name.find("[h1]") != std::string::npos;
        bad += name.find("[b") != std::string::npos;
    }
    RunSettings rs = loaded();
    EXPECT_GT(hacks, 0);
    EXPECT_GT(bad, 0);
    EXPECT_EQ(stats_output(rs), "\nStats: " + std::to_string(KNOWN_ROM_COUNT) + " entries, 0 redumps, " +
                                    std::to_string(hacks) + " hacks/trainers, " + std::to_string(bad) +
                                    " bad/overdumps\n");
}

TEST(TableStats, NothingInAMessExportOrUnderQuiet)
{
    RunSettings rs = loaded();
    rs.opt_mess_export = 1;
    EXPECT_EQ(stats_output(rs), "");
    rs.opt_mess_export = 0;
    rs.opt_quiet = true;
    EXPECT_EQ(stats_output(rs), "");
}

}  // namespace

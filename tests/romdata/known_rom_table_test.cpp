// The built-in table as the program sees it: lookups, counters and the statistics line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "run/messages.h"
#include "run/run_settings.h"
#include "romdata/known_rom_table.h"
#include "romdata/table_stats.h"
#include "romdata/table_view.h"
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

// The numbers and their order are made when the program is built; a DAT's table has them
// parsed and sorted at run time. Both roads must give the same.
TEST(KnownRomTable, TheBuiltInNumbersAndOrderAreThoseOfTheTexts)
{
    RunSettings built = loaded();
    RunSettings parsed;
    parse_known_crcs_from_texts(parsed);
    EXPECT_EQ(built.known_crc, parsed.known_crc);
    EXPECT_EQ(built.crc_order, parsed.crc_order);
    EXPECT_TRUE(std::is_sorted(built.crc_order.begin(), built.crc_order.end()));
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

// A DAT's table is parsed and ordered at run time; its CRCs may sit side by side or at
// either end of the number range.
TEST(KnownRomTable, ADatTableIsSearchedByNumberAtTheEdgesAndBetweenNeighbours)
{
    const uint32_t crcs[] = {0x00000000u, 0x00000001u, 0x003fffffu, 0x00400000u, 0x12345678u,
                             0x12345679u, 0x1234567au, 0xfffffffeu, 0xffffffffu};
    std::vector<DatEntry> entries;
    for (uint32_t crc : crcs) {
        DatEntry entry;
        entry.name = "Game " + std::to_string(entries.size());
        entry.crc = crc;
        entries.push_back(entry);
    }
    use_dat_table(entries);
    RunSettings rs;
    parse_known_crcs(rs);
    for (size_t i = 0; i < std::size(crcs); ++i) {
        EXPECT_EQ(find_known_by_crc(rs, crcs[i]), static_cast<int>(i)) << std::hex << crcs[i];
    }
    for (uint32_t absent : {0x00000002u, 0x003ffffeu, 0x00400001u, 0x12345677u, 0x1234567bu, 0x80000000u, 0xfffffffdu}) {
        EXPECT_EQ(find_known_by_crc(rs, absent), -1) << std::hex << absent;
    }
    use_builtin_table();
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

// The columns after the name reach the program beside the entry texts, which keep their
// old form (no tab, no column leaks into a name, a list line or an export line).
TEST(KnownRomDetails, EntriesCarryTheListsSizeSha1AndMapper)
{
    struct Case {
        const char* crc;
        uint32_t size;
        const char* sha1;
        const char* mapper;
    };
    const Case cases[] = {
        {"4e20d256", 32768, "33536dac686b375ba13faf76a3baf2d6978904e0", ""},
        {"0c989ad1", 16384, "f8164d3872b5d54eaeafc6de3bb98a472f0c828d", ""},
        {"a27787af", 131072, "0733cd627467a866846e15caf1770a5594eaf4cc", "ascii8"},
        // added by hand, not from the list: confirmed by CRC alone
        {"af99376f", 0, "", ""},
        {"3b8fdf44", 0, "", ""},
        {"381b3431", 0, "", ""},
    };
    for (const Case& c : cases) {
        int index = find_known_by_text(c.crc);
        ASSERT_GE(index, 0) << c.crc;
        EXPECT_EQ(KNOWN_ROM_DETAILS[index].size, c.size) << c.crc;
        EXPECT_STREQ(KNOWN_ROM_DETAILS[index].sha1, c.sha1) << c.crc;
        EXPECT_STREQ(KNOWN_ROM_DETAILS[index].mapper, c.mapper) << c.crc;
    }
    EXPECT_EQ(std::string(known_rom_name(find_known_by_text("4e20d256"))), "10-Yard Fight (1986) (Irem) (J)");
}

TEST(KnownRomDetails, EveryEntryHasBothSizeAndSha1OrNeither)
{
    int without = 0;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        const KnownRomDetails& details = KNOWN_ROM_DETAILS[i];
        EXPECT_EQ(std::string(KNOWN_ROM_TABLE[i]).find('\t'), std::string::npos) << i;
        EXPECT_TRUE(std::strlen(details.sha1) == 40 || std::strlen(details.sha1) == 0) << i;
        EXPECT_EQ(details.size == 0, details.sha1[0] == '\0') << i;
        without += details.size == 0;
    }
    EXPECT_EQ(without, 3);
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

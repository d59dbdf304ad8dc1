// TableCounters: what the run knows of the built-in table, one element per entry (same
// index): the entry's CRC-32 as a number, how many copies the user has counting earlier
// runs (from the database or the Have list, then raised by this run), and how many this
// run found. parse_known_crcs (romdata/known_rom_table.h) sizes and clears them; it also
// puts the CRCs in numeric order, so that each image's lookup is a binary search.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct TableCounters {
    std::vector<uint32_t> known_crc;
    std::vector<int8_t> have_count;
    std::vector<int8_t> session_count;
    // known_crc's values in numeric order, each with its index (lower indexes first).
    std::vector<std::pair<uint32_t, int>> crc_order;
};

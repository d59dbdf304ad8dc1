// TableCounters: what the run knows of the built-in table, one element per entry (same
// index): the entry's CRC-32 as a number, how many copies the user has counting earlier
// runs (from the database or the Have list, then raised by this run), and how many this
// run found. parse_known_crcs (romdata/known_rom_table.h) sizes and clears them; it also
// puts the CRCs in numeric order, with an index by their first bits, so that each image's
// lookup compares one or two entries.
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
    // For each value of a CRC's top CRC_BUCKET_BITS bits, where in crc_order the CRCs that
    // begin so start, and one more element, the end of crc_order. CRC-32s are spread evenly,
    // so a bucket holds one or two entries and a lookup compares only those.
    static constexpr int CRC_BUCKET_BITS = 10;
    std::vector<uint32_t> crc_bucket_start;
};

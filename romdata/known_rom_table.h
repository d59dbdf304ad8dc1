// The built-in table of known images.
//
// Each entry is one text: the CRC-32 of the image as eight lower-case hexadecimal digits,
// one blank, and the canonical name. The entries are sorted by name with letter case
// ignored, a name that is the beginning of a longer one sorting after it (so "X [a1]"
// stands directly before "X"). CRCs and names are unique.
//
// The counters kept beside the table (known_crc, have_count, session_count) live in
// RunSettings, one element per entry.
#pragma once

#include <cstdint>
#include <string>

#include "romdata/known_roms_count.h"

struct RunSettings;

extern const char* const KNOWN_ROM_TABLE[KNOWN_ROM_COUNT];

// What the data set tells of an entry's image besides its CRC, for confirming a CRC match.
// The entries that do not come from the software list have none of it.
struct KnownRomDetails {
    uint32_t size;       // the image's size in bytes; 0 when the data set gives none
    const char* sha1;    // 40 lower-case hexadecimal digits, or "" when the data set gives none
    const char* mapper;  // the cartridge's mapper as the list names it ("ascii8", "konami_scc",
                         // ...), or "" when it gives none (plain ROMs mostly)
};

// One element per entry of KNOWN_ROM_TABLE, same index. Nothing of the program's current
// output reads it: lists, audits, the export and the database stay as they were.
extern const KnownRomDetails KNOWN_ROM_DETAILS[KNOWN_ROM_COUNT];

// Characters of an entry text before the name: eight digits and the blank.
inline constexpr int KNOWN_ROM_NAME_OFFSET = 9;

// The canonical name of entry `index`.
inline const char* known_rom_name(int index) { return KNOWN_ROM_TABLE[index] + KNOWN_ROM_NAME_OFFSET; }

// Sizes the counters to the table, clears have_count and session_count and parses every
// entry's CRC into known_crc.
void parse_known_crcs(RunSettings& rs);

// Lookups by CRC search the table's CRCs in numeric order (a binary search made once per
// run), not the texts one by one: every image of a run is looked up at least once.

// The index of the entry whose CRC is `crc`, or -1.
int find_known_by_number(uint32_t crc);
// The index of the entry whose text begins with the eight characters of `crc_text`
// (lower-case hexadecimal, as "%08lx" writes it; compared byte for byte), or -1.
int find_known_by_text(const char* crc_text);
// The index of the entry whose known_crc equals `crc`, or -1: find_known_by_number, since
// parse_known_crcs fills known_crc with the table's own CRCs.
int find_known_by_crc(const RunSettings& rs, uint32_t crc);
// As find_known_by_crc, but the search runs from `start` to the end of the table first
// and then over the whole table: readers of lists in table order find each next entry
// in one sweep.
int find_known_by_crc_from(const RunSettings& rs, uint32_t crc, int start);

// Adds one to a counter, stopping at 127 instead of wrapping.
void count_up(int8_t& counter);

// The built-in table of known images.
//
// Each entry is one text: the CRC-32 of the image as eight lower-case hexadecimal digits,
// one blank, and the canonical name. The entries are sorted by name with letter case
// ignored, a name that is the beginning of a longer one sorting after it (so "X [a1]"
// stands directly before "X"). CRCs and names are unique.
//
// The counters kept beside the table (known_crc, have_count, session_count) are the
// run's TableCounters (run/table_counters.h), one element per entry.
//
// The arrays below are the built-in table itself. The program reads its entries through the
// run's table (known_rom_count, known_rom_text, known_rom_name, known_rom_details): the
// built-in table unless the run was given a DAT file (table_view.h), so one run never mixes
// the two.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "romdata/known_roms_count.h"
#include "romdata/table_view.h"

struct TableCounters;

extern const char* const KNOWN_ROM_TABLE[KNOWN_ROM_COUNT];

// What the data set tells of an entry's image besides its CRC, for confirming a CRC match.
// The entries that do not come from the software list have none of it.
struct KnownRomDetails {
    uint32_t size;       // the image's size in bytes; 0 when the data set gives none
    const char* sha1;    // 40 lower-case hexadecimal digits, or "" when the data set gives none
    const char* mapper;  // the cartridge's mapper as the list names it ("ascii8", "konami_scc",
                         // ...), or "" when it gives none (plain ROMs mostly)
};

// One element per entry of KNOWN_ROM_TABLE, same index. Only --verify (confirming a CRC
// match), --fixdat (the sizes and SHA-1s of missing entries) and the report (the mapper)
// read it: lists, audits, the export and the database stay as they were.
extern const KnownRomDetails KNOWN_ROM_DETAILS[KNOWN_ROM_COUNT];

// The CRC of each entry of KNOWN_ROM_TABLE as a number (same index), and the entries by
// CRC, then by index: what parse_known_crcs would make of the built-in table, made when the
// program is built.
extern const uint32_t KNOWN_ROM_CRCS[KNOWN_ROM_COUNT];
extern const std::pair<uint32_t, int> KNOWN_ROM_CRC_ORDER[KNOWN_ROM_COUNT];

// Sizes the counters to the run's table, clears have_count and session_count and parses
// every entry's CRC into known_crc (for the built-in table: takes them from KNOWN_ROM_CRCS
// and KNOWN_ROM_CRC_ORDER).
void parse_known_crcs(TableCounters& counters);
// As parse_known_crcs, always from the entry texts of the run's table (a DAT's table has
// nothing made beforehand); the tests hold the built-in arrays against it.
void parse_known_crcs_from_texts(TableCounters& counters);

// The index of the run's entry whose text begins with the eight characters of `crc_text`
// (lower-case hexadecimal, as "%08lx" writes it; compared byte for byte), or -1.
int find_known_by_text(const char* crc_text);
// The index of the entry whose known_crc equals `crc` (the first one, should two be equal),
// or -1; a binary search over counters.crc_order, which parse_known_crcs makes: every image
// of a run is looked up by its number.
int find_known_by_crc(const TableCounters& counters, uint32_t crc);
// As find_known_by_crc, but the search runs from `start` to the end of the table first
// and then over the whole table: readers of lists in table order find each next entry
// in one sweep.
int find_known_by_crc_from(const TableCounters& counters, uint32_t crc, int start);

// Adds one to a counter, stopping at 127 instead of wrapping.
void count_up(int8_t& counter);

// The run's table: the entry list a run identifies images against and lists, counts and
// reports. It is the built-in table (known_rom_table.h) unless the run was given a DAT file
// (--dat), whose entries then stand in for it for the whole run: lookups, the statistics,
// the Have and Miss lists, the duplicate lists, the audits and the export all follow it.
//
// A process makes one run, so the table is chosen once, by the driver, before the run's
// state is loaded, and every reader sees the same list. Entries have the built-in form: the
// text "cccccccc Name" (the CRC as eight lower-case hexadecimal digits, one blank, the
// name) and the details of KnownRomDetails.
#pragma once

#include <vector>

#include "dat/dat_entry.h"

struct KnownRomDetails;

// Characters of an entry text before the name: eight digits and the blank.
inline constexpr int KNOWN_ROM_NAME_OFFSET = 9;

// The number of entries of the run's table.
int known_rom_count();
// The text of entry `index` (0 to known_rom_count() - 1): "cccccccc Name".
const char* known_rom_text(int index);
// The canonical name of entry `index`.
inline const char* known_rom_name(int index) { return known_rom_text(index) + KNOWN_ROM_NAME_OFFSET; }
// What the table gives of entry `index`'s image besides its CRC (size and SHA-1 where known).
const KnownRomDetails& known_rom_details(int index);
// Entry `index` as a DAT entry, for writing it into a DAT: its name, CRC, size and SHA-1
// where known, and its ROM's file name (the DAT's own for an entry read from one, the
// name with ".rom" for a built-in entry).
DatEntry known_rom_as_dat_entry(int index);

// Makes `entries` (in the table's order and unique, as read_dat_file hands them) the run's
// table. A size the DAT gives that no image can have (0, or beyond 32 bits) is kept as
// UINT32_MAX, so that such an entry never confirms an image by CRC alone.
void use_dat_table(const std::vector<DatEntry>& entries);
// Makes the built-in table the run's table again (tests that set a DAT table).
void use_builtin_table();
// Whether the run's table came from a DAT.
bool dat_table_in_use();

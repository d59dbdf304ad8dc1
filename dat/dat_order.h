// The built-in table's order and uniqueness rules, applied to the entries of a DAT.
//
// Order: names compared with ASCII letters folded to lower case, byte by byte, the end of a
// name counting as greater than every character (so "X [a1]" stands directly before "X");
// names equal but for letter case fall back to plain byte order.
// Uniqueness: a CRC met a second time keeps only its first entry (in DAT order); a name met a
// second time, letter case ignored (file systems often ignore it), gives the later entry the
// next free "[aN]" tag after its own: "X" becomes "X [a1]" (or the next free number), and a
// name ending in "[a2]" has that tag replaced by "[a3]" (or the next free number).
#pragma once

#include <string_view>
#include <vector>

#include "dat/dat_entry.h"

// True when name `a` stands before name `b` in the table's order.
bool entry_name_before(std::string_view a, std::string_view b);

// Makes `entries` (in DAT order) unique by CRC and by name and sorts them into the table's
// order. Appends a note for every entry dropped or renamed.
void order_dat_entries(std::vector<DatEntry>& entries, std::vector<DatNote>& notes);

// A small run's table for the fuzz targets whose every input walks the whole table.
#pragma once

#include <vector>

#include "dat/dat_entry.h"
#include "romdata/table_view.h"

namespace fuzz_support {

// Entries of the small table: the first ones of the built-in table, which hold names with
// "[a1]" and "[a2]" dumps beside them (a name that begins a longer one), as the whole does.
inline constexpr int SMALL_TABLE_ENTRIES = 64;

// Makes the first SMALL_TABLE_ENTRIES built-in entries the run's table (once per process;
// later calls change nothing). A reader that compares an input with every entry then does
// the same work per entry as over the built-in table, in a twentieth of the time, and what
// an input costs is what depends on it.
inline void use_small_table()
{
    static const bool made = [] {
        std::vector<DatEntry> entries;
        for (int i = 0; i < SMALL_TABLE_ENTRIES && i < known_rom_count(); ++i) {
            entries.push_back(known_rom_as_dat_entry(i));
        }
        use_dat_table(entries);
        return true;
    }();
    (void)made;
}

}  // namespace fuzz_support

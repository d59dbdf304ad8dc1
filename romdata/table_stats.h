// The statistics line about the built-in table.
#pragma once

struct RunSettings;

// What the names of the built-in table hold, by the tags the statistics count.
struct TableStats {
    int hacks = 0;      // "[h", "[t" or "Hack)": hacks and trainers
    int redumps = 0;    // "[!]"
    int bad_dumps = 0;  // "[b" or "[o": bad dumps and overdumps
    int unclassed = 0;  // "ZZZ_"
};

TableStats count_table_stats();

// Counts the hacks/trainers ("[h", "[t" or "Hack)"), redumps ("[!]"), bad dumps and
// overdumps ("[b", "[o") and unclassed entries ("ZZZ_") among the names, and emits
// "\nStats: %d entries%s, %d redumps, %d hacks/trainers, %d bad/overdumps\n" unless a
// MESS export runs.
void print_table_stats(RunSettings& rs);

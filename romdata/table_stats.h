// The statistics line about the built-in table.
#pragma once

struct RunSettings;

// Counts the hacks/trainers ("[h", "[t" or "Hack)"), redumps ("[!]"), bad dumps and
// overdumps ("[b", "[o") and unclassed entries ("ZZZ_") among the names, and emits
// "\nStats: %d entries%s, %d redumps, %d hacks/trainers, %d bad/overdumps\n" unless a
// MESS export runs.
void print_table_stats(RunSettings& rs);

// The directory tree that the configuration patterns name, below the rename directory.
#pragma once

struct RunSettings;

// Creates "MSX1Ren" in the current directory and, below it, every level of every distinct
// pattern directory (records in file order, empty directories and repeats of an earlier
// record's directory skipped): 'Konami/Games/' makes MSX1Ren/Konami and then
// MSX1Ren/Konami/Games. Existing directories count as created. Unless `quiet` is set,
// each directory is announced with "Creating %-25s  %s", two to a console line.
// Answers true when every level exists; false after "Error creating dir: '%s'\n" for the
// first level that could not be made (the levels made so far stay). The records are
// not changed.
bool create_pattern_dirs(RunSettings& rs);

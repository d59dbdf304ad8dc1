// --fixdat <file>: the entries the collection misses, as a Logiqx XML DAT (dat/dat_writer.h)
// that other tools read to find what is missing. It is written so that it validates against
// the Logiqx datafile DTD (revision 1.5): a header with a name, a description, a version and
// an author, at least one game, and every rom with its name, size and CRC.
#pragma once

#include <functional>
#include <string>

#include "dat/dat_entry.h"

struct RunSettings;

// Writes rs.fixdat_file: one game per entry of the run's table that the Miss list lists
// (not present, and `is_excluded(entry index)` false) and whose size is known, in table
// order, with its name, size, CRC and, where the table gives it, SHA-1; a header named
// after the program with the date `date` ("YYYY-MM-DD") as its date and version. The path
// is taken as given (relative to the current directory).
//
// Outcomes, each told in one line:
//  - missing entries without a known size (which the DTD does not allow) are left out:
//    "%d missing entries are left out of the fixdat %s: their sizes are not known\n";
//  - no game to write (nothing missing, or only such entries): no file is written or
//    changed, "No fixdat written to %s: the collection misses nothing\n" or "No fixdat
//    written to %s: no missing entry has a known size\n";
//  - the path holds something that is not an earlier fixdat (is_fixdat_file): it is left
//    untouched, "Cannot write the fixdat %s (it would replace a file that is not a
//    fixdat)\n", and rs.write_failed is set;
//  - a file that cannot be written in full: "Cannot write %s\n" and rs.write_failed.
void write_fixdat(RunSettings& rs, const std::function<bool(int)>& is_excluded, const std::string& date);

// The header write_fixdat gives its DAT.
DatHeader fixdat_header(const std::string& date);

// Whether the existing file `path` is a fixdat this program wrote: it starts as an XML
// document whose DAT header (within its first 4 KiB) is named as fixdat_header names it.
// Only such a file may be replaced by a new fixdat.
bool is_fixdat_file(const std::string& path);

// --fixdat <file>: the entries the collection misses, as a Logiqx XML DAT (dat/dat_writer.h)
// that other tools read to find what is missing.
#pragma once

#include <functional>
#include <string>

#include "dat/dat_entry.h"

struct RunSettings;

// Writes rs.fixdat_file: one game per entry of the run's table that the Miss list lists
// (not present, and `is_excluded(entry index)` false), in table order, with its name, CRC,
// and size and SHA-1 where the table gives them; a header named after the program with the
// date `date` ("YYYY-MM-DD"). The path is taken as given (relative to the current
// directory) and the file is replaced. A file that cannot be written in full is reported
// with "Cannot write %s\n" and sets rs.write_failed.
void write_fixdat(RunSettings& rs, const std::function<bool(int)>& is_excluded, const std::string& date);

// The header write_fixdat gives its DAT.
DatHeader fixdat_header(const std::string& date);

// The DAT file of --dat as the run's table (table_view.h).
#pragma once

struct RunSettings;

// Reads the DAT file rs.dat_file and makes its entries the run's table, then tells what came
// of it: "Using %d entries of DAT file %s (%d games read)\n", and one line for every game
// that was renamed or left out ("DAT file %s, line 12: ...", see describe_dat_note).
// A DAT that cannot be used leaves the built-in table in place and answers false after one
// message naming the file: "DAT file %s cannot be read\n", "DAT file %s holds no usable
// entry (...)\n", or for an XML fault "DAT file %s, line %lu: %s\n" with the parser's
// reason ("mismatched tag", ...). A build without a DAT reader (dat_reader.h) answers false
// after "--dat is not available in this build\n".
bool use_dat_file(RunSettings& rs);

// The banner and the usage screen, and the --help and --version texts. These, and the two
// conflict lines of the driver, are the only console output that does not go through
// emit_message.
#pragma once

#include <cstdio>

// Writes the two banner lines (program name, version) to `stream`.
void print_banner(std::FILE* stream);

// Writes the usage screen to standard error (its banner to `banner_stream`), waits for
// one line of standard input (returns at once when standard input is closed or at its
// end), then lists the output files.
void print_usage(std::FILE* banner_stream);

// --help: the same screen, all of it on standard output and without the wait; in place of
// the "Hit ENTER" line come an empty line, one line per "--" option and an empty line.
void print_help();

// --version: "ZarnMSX1 <version>\n" on standard output, the version of the build, and
// then the copyright and licence lines in the form GNU programs give them.
void print_version();

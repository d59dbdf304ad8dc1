// The lists written at the end of rename, move, inplace and list runs.
//
//  "MSX1Miss.txt": " You are missing N of M known MSX1 ROMS (0.999.3 BETA)" and an
//                  empty line, then one missing entry name a line, in table order;
//  "MSX1Have.txt": " You have N of M known MSX1 ROMS (0.999.3 BETA)" and an empty
//                  line, then one present entry name a line, in table order;
//  "ZarnMSX1.db":  the database (see have_state.h);
//  "MSX1DupesG.txt" (rewritten): "<name> [<have_count> copies]" for every entry present
//                  more than once counting earlier runs;
//  "MSX1DupesL.txt" (appended): "<name> [<session_count> copies]" for every entry found
//                  more than once in this run.
// With oldformat the summaries give the version first and "ROMS" in parentheses.
//
// The Have list and the database are what the next run reads back, so each is replaced
// whole or not at all (run/output_files.h, open_state_file_to_rewrite): a write that fails
// leaves the earlier file byte for byte. The Miss list and the duplicate lists are only
// read by the user and rebuilt from that state by every run; they are written in place
// as before (the session's duplicates are appended to, which a replacement would have to
// copy first).
#pragma once

#include <functional>
#include <string>

struct RunConfig;
struct RunSettings;

// Every list that cannot be created or written in full sets rs.write_failed; a database
// that cannot be is also reported with "Cannot write %s\n" and its path.

// Writes the Miss list; entries for which `is_excluded(entry index)` answers true (the
// driver asks the configuration: a pattern with include 0 picks them) are excluded from
// the list and its count. The summary is emitted whether or not the file opened.
void write_miss_list(RunSettings& rs, const std::function<bool(int)>& is_excluded);

// Writes the Have list, the database and the duplicate lists when at least one entry is
// present. When the Have list cannot be created, only that file is skipped: the summary
// is printed, the database is written in full and the duplicates are still listed.
void write_have_list(RunSettings& rs);

// The summary lines, without the leading blank, in the list format of `config`.
std::string have_summary(const RunConfig& config, int present);
std::string miss_summary(const RunConfig& config, int missing, int excluded);

// Dry runs: every decision is made as in a real run, and the file system is left as it is.
//
// While a dry run is on, the operations of file_system.h and the streams work on a planned
// state laid over the real file system, so that every later look-up, listing and move of
// the same run sees what the earlier steps would have done:
// - move_file records the move and answers what the real move would answer: EXISTS when
//   the target is present in the planned state, DENIED when the real directories refuse
//   changes (read-only, no write access), OTHER when the source is missing or the
//   target's directory is not there. From then on the target name holds the moved file
//   (its bytes, size and attributes) and the source name is gone;
// - create_directory records the directory as present (an existing file of that name, or
//   a missing level above, fails as in a real run); remove_file records the name as gone;
// - stat_entry and open_listing describe the planned state: a name that was moved away is
//   not there, a name a file was moved to is; a planned name takes its place among the
//   real ones in byte order, as the POSIX layer sorts its listings;
// - a FileStream, FileReader or GzStream opened for reading reads the bytes the planned
//   name holds (a name that was moved away does not open); a stream opened for writing or
//   appending writes to the null device, so no output file is made or changed; likewise
//   replace_file, the last step of a ReplacingFile, replaces nothing and answers true
//   (a ReplacingFile in a dry run makes no new file: it writes to the null device too).
// The state is kept by absolute path, formed from the current directory with "." levels
// dropped and ".." levels taken back by text.
//
// Limits: a directory that exists only in the plan cannot be made current (no walk mode
// enters a directory made by the same run: those that walk subdirectories create none).
// On POSIX names are compared exactly, letter case included, except that a move to
// another spelling of the file's own name succeeds where the file system folds letter
// case, as the real move does; on Windows, whose file systems fold ASCII letter case,
// the plan folds it as well, and it refuses a move or a new directory to a name Windows
// cannot hold (< > " | ? * or a control character in it) as the real call does.
#pragma once

#include <string>

namespace platform {

// Starts recording instead of doing, with an empty plan. Files already open stay as they
// are: a stream opened before (a report) writes for real.
void start_dry_run();
// Ends the dry run and forgets the plan (for tests; a run never ends its dry run).
void stop_dry_run();
bool dry_run_active();

// For the platform's streams: the name to open for reading `path` in the planned state
// (`path` itself, or where the planned name's bytes really lie). Answers false when the
// planned state has no file of that name.
bool dry_run_source_for_reading(const std::string& path, std::string& source);

// True for stream modes that write ("w", "a", "r+" and their binary forms).
bool stream_mode_writes(const char* mode);

}  // namespace platform

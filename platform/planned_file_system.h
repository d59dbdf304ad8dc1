// The planned back end of the file system: the state a dry run lays over the real file
// system (dry_run.h tells what it records and answers). The front of file_system.h hands
// over to these while a dry run is on, and to native_file_system.h otherwise. Only
// platform/ includes this header.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace platform::planned {

// Starts a dry run with an empty plan; stop() ends it and forgets the plan (a test seam,
// ZARN_TEST_SEAMS); active() answers whether one is on.
void start();
void stop();
bool active();

// The name to open for reading `path` in the planned state: `path` itself, or where the
// planned name's bytes really lie. Answers false when the planned state has no file of
// that name.
bool source_for_reading(const std::string& path, std::string& source);

// As the operations of the same names in file_system.h, on the planned state.
DirListingHandle open_listing(const std::string& dir);
bool stat_entry(const std::string& path, DirEntry& entry);
MoveResult move_file(const std::string& from, const std::string& to);
bool create_directory(const std::string& path);
bool remove_file(const std::string& path);

}  // namespace platform::planned

// The calls each platform's own files provide, beneath the portable layer. The public
// operations of file_system.h with the same names hand over to these, except while a dry
// run records what they would do (dry_run.h). Only platform/ includes this header.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace platform::native {

// As the operations of the same names in file_system.h, always on the real file system.
DirListingHandle open_listing(const std::string& dir);
DirListingHandle open_walk_listing();
bool stat_entry(const std::string& path, DirEntry& entry);
MoveResult move_file(const std::string& from, const std::string& to);
bool create_directory(const std::string& path);
bool remove_file(const std::string& path);

// Whether names may be added to and taken out of directory `dir` ("" for the current
// one): MOVED when they may, DENIED when access is refused (also on a read-only file
// system), OTHER when the directory cannot be looked at. A dry run asks it where the real
// run would learn it from the move itself.
MoveResult may_change_entries_in(const std::string& dir);

// Whether the platform hides a name by its spelling alone (POSIX: a leading dot; Windows
// hides by attribute and answers false).
bool hidden_by_name(const std::string& name);

// The platform's device that takes every write and keeps nothing ("/dev/null", "NUL").
const char* null_device();

}  // namespace platform::native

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
bool replace_file(const std::string& from, const std::string& to);

// What stands at the name a ReplacingFile is to rewrite (replacing_file.h).
enum class RewriteTarget {
    MISSING,    // nothing: the new file just takes the name
    FILE,       // a regular file that may be written: it is replaced
    IN_PLACE,   // something written where it is, as a plain stream writes it (a device, a
                // pipe with a reader, a dangling link): no file's contents to keep
    REFUSED,    // what opening the name for writing would refuse (a directory, no write
                // access, a read-only file system, a pipe nobody reads)
};

// Looks at `target` without changing it. For FILE, `file_path` names the file to replace:
// `target` itself, or on POSIX the file a symbolic link leads to (so that the link stays a
// link); otherwise it is `target`.
RewriteTarget look_at_rewrite_target(const std::string& target, std::string& file_path);

// Gives the new file `fresh` what the user set on the file `old` it is to replace: on POSIX
// the permission bits (and the owner and group, where the process may set them), on
// Windows the hidden, system and archive attributes. What cannot be set is left as it is.
void keep_file_settings(const std::string& old, const std::string& fresh);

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

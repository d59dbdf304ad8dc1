// The names of the files this program makes for a moment only, and how a later run tells
// them apart from the user's own files when a killed run has left them behind.
//   "<name>.zarn-new-<n>"               the new contents of a state file (replacing_file.h),
//                                       beside it; n a decimal number
//   ".zarn-move-<process>-<n>-<name>.zarn-aside"
//                                       a file stepped aside in its own folder for a move to
//                                       another spelling of its name (move_aside.h); <name>
//                                       is its name before the move, cut to 200 bytes
//   "<name>.zarn-pack-<n>"              a packed archive being written beside its target
//                                       (fresh_file.h)
// Nothing else is a temporary name: a user's "x.zarn-new-1b" or "x.zarn-new-" is not one.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The names in folder `dir` ("" the current one) of any of the three forms, in no set order (none
// when it cannot be listed). Looks at the names only: on POSIX no entry is looked up, so
// that a folder of thousands of files costs a run no more than its listing, and a reading
// of the current directory serves the walk that follows it (open_walk_listing).
std::vector<std::string> temporary_names_in(const std::string& dir);

// `path` with the first form's tag and `n` after it: "<path>.zarn-new-<n>".
std::string replacement_name(const std::string& path, int n);
// True for a name (no folder part) of the first form; `replaced` then gets the name of the
// file it was to replace.
bool is_replacement_name(const std::string& name, std::string& replaced);

// `path` with the third form's tag and `n` after it: "<path>.zarn-pack-<n>".
std::string packing_name(const std::string& path, int n);
// True for a name of the third form.
bool is_packing_name(const std::string& name);

// The second form for `original` (a name, no folder part).
std::string aside_name(unsigned long process_id, int attempt, const std::string& original);
// True for a name of the second form; `original` then gets the name the file had.
bool original_of_aside(const std::string& name, std::string& original);

// `name` cut to at most `most` bytes, never in the middle of a UTF-8 character (a name
// without a character start in its first `most` bytes is cut at `most`).
std::string cut_name(const std::string& name, size_t most);

}  // namespace platform

// Path pieces: the one grammar of paths that every part of the platform layer shares (the
// native calls, the planned state of a dry run, the moves). Nothing here touches the file
// system. The paths the program builds use platform::PATH_SEPARATOR; where a path may come
// from the user or the system, the pieces that say so also take the other separator that
// the system reads ('/' on Windows).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The folder part of `path` with its trailing separator ("" for a bare name):
// "sub/a.rom" gives "sub/".
std::string folder_of(const std::string& path);

// The part after the last separator ("a.rom" for "sub/a.rom"; the whole of a bare name).
std::string name_of(const std::string& path);

// `dir` and `name` joined by one separator ("." and "a" give "./a").
std::string join_path(const std::string& dir, const std::string& name);

// The last level of `path` as a listing would name it, also when the path ends with
// separators ("games/" gives "games"); a path of separators only is the root, named by
// its first character.
std::string last_level(const std::string& path);

// Cuts an absolute path into pieces of at most `limit` - 1 characters, each ending at a
// separator (the last one may end anywhere), to be entered one after another: the first
// piece is absolute, the others relative, and separators between pieces are dropped so
// that no later piece starts with one. Answers an empty list when one level alone is too
// long for any piece.
std::vector<std::string> pieces_within(const std::string& path, size_t limit);

// Whether the system reads `c` as a separator of path levels: '/' on POSIX; both '\' and
// '/' on Windows.
bool is_separator(char c);

// The length of the root of an absolute path ("/", "C:\", the "\\" of a network path),
// 0 for a relative path (is_absolute_path, file_system.h, answers whether it is above 0).
size_t root_length(const std::string& path);

// `path`, absolute, with one separator between levels (PATH_SEPARATOR), "." levels dropped
// and ".." levels taken back by text (never above the root).
std::string normalized_absolute(const std::string& path);

// The directory holding the normalized absolute path `absolute` (the root holds itself).
std::string parent_of(const std::string& absolute);

// The last level of the normalized absolute path `absolute` (the root names itself).
std::string last_level_of(const std::string& absolute);

// The path of `name` inside the normalized absolute directory `dir`.
std::string child_path(const std::string& dir, const std::string& name);

}  // namespace platform

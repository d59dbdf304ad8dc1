// Path pieces: the text work on paths that every platform's layer shares. Nothing here
// touches the file system; the separator is platform::PATH_SEPARATOR.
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

}  // namespace platform

// The files of a folder as a test sees them: paths and bytes, compared with readable
// reports (a path and a CRC instead of kilobytes of image bytes).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace property_test {

// One regular file of a tree: its path relative to the tree ('/' separated) and its bytes.
struct TreeEntry {
    std::string path;
    std::string bytes;
    bool operator==(const TreeEntry&) const = default;
};
using Tree = std::vector<TreeEntry>;

// Every regular file below `dir`, sorted by path; symbolic links are not followed.
Tree read_tree(const std::filesystem::path& dir);
// The bare names directly in `dir` (files, folders and links alike), sorted.
std::set<std::string> names_in(const std::filesystem::path& dir);

// The text files the program writes in the start directory; they are not the user's.
bool is_output_file(const std::string& path);
// A tree without the program's text files.
Tree user_files(const Tree& tree);
// How often each content occurs.
std::map<std::string, int> content_counts(const Tree& tree);
// Success when `tree` holds every content exactly as often as `expected` says, and no
// other; otherwise each content that is missing or too often, named by its size, CRC and
// a path where it was seen (in `tree` or `seen`).
::testing::AssertionResult holds_contents(const std::map<std::string, int>& expected, const Tree& tree,
                                          const Tree& seen);
// Success when both trees hold the same paths with the same bytes; otherwise the paths
// that differ.
::testing::AssertionResult same_files(const Tree& expected, const Tree& actual);

}  // namespace property_test

/*
 * Reads a folder into memory as paths and bytes and compares such snapshots for the property test.
 * A snapshot from read_tree can be narrowed by user_files and then reduced by content_counts to a
 * tally per content. holds_contents compares tallies, so a file that was only moved or renamed
 * still passes, while same_files compares path by path and reports a rename as one path gone and
 * one new. Both gather their differences into one report instead of stopping at the first.
 */
#include "e2e_property/property_tree.h"

#include <algorithm>
#include <cstdio>

#include "support/crc_forge.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace property_test {

namespace {

const char* const OUTPUT_FILES[] = {"MSX1Have.txt",   "MSX1Miss.txt", "MSX1DupesG.txt", "MSX1DupesL.txt",
                                    "MSX1Log.txt",    "MSX1Msgs.txt", "MSX1Scan.txt",   "Zarn_ZIP.txt",
                                    "Zarn_RAR.txt"};

}  // namespace

Tree read_tree(const fs::path& dir)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // is_regular_file follows links, so a link to a file would pass without the second test.
        if (entry.is_regular_file() && !entry.is_symlink()) {
            tree.push_back({fs::relative(entry.path(), dir).generic_string(), testing_support::read_file(entry.path())});
        }
    }
    // Directory iteration has no specified order; sorting makes snapshots and reports repeatable.
    std::sort(tree.begin(), tree.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
    return tree;
}

std::set<std::string> names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool is_output_file(const std::string& path)
{
    // The whole relative path is compared, so "MSX1Log.txt" matches but "sub/MSX1Log.txt" counts
    // as a user's file.
    return std::find(std::begin(OUTPUT_FILES), std::end(OUTPUT_FILES), path) != std::end(OUTPUT_FILES);
}

Tree user_files(const Tree& tree)
{
    Tree kept;
    std::copy_if(tree.begin(), tree.end(), std::back_inserter(kept), [](const TreeEntry& f) { return !is_output_file(f.path); });
    return kept;
}

std::map<std::string, int> content_counts(const Tree& tree)
{
    // Keyed by the full bytes, so two files with equal CRC but different content stay apart.
    std::map<std::string, int> counts;
    for (const auto& file : tree) {
        ++counts[file.bytes];
    }
    return counts;
}

namespace {

std::string describe_content(const std::string& bytes, const Tree& tree, const Tree& seen)
{
    char text[64];
    std::snprintf(text, sizeof text, "%zu bytes, CRC %08x", bytes.size(), testing_support::crc32_of(bytes.data(), bytes.size()));
    std::string where;
    const Tree* trees[] = {&tree, &seen};
    // `tree` is searched first; a content that vanished from it can still get a path from `seen`.
    for (const Tree* files : trees) {
        for (const auto& file : *files) {
            if (file.bytes == bytes && where.empty()) {
                where = " (" + file.path + ")";
            }
        }
    }
    return text + where;
}

}  // namespace

::testing::AssertionResult holds_contents(const std::map<std::string, int>& expected, const Tree& tree,
                                          const Tree& seen)
{
    std::map<std::string, int> actual = content_counts(tree);
    std::string problems;
    const std::map<std::string, int>* sides[] = {&expected, &actual};
    for (const auto* side : sides) {
        for (const auto& [bytes, count] : *side) {
            int want = expected.count(bytes) ? expected.at(bytes) : 0;
            int have = actual.count(bytes) ? actual.at(bytes) : 0;
            // The second pass adds only contents with no expected count. With 2 expected and 1
            // found, the first pass reports it and the second skips it.
            if (want != have && (side == &expected || want == 0)) {
                problems += "  " + describe_content(bytes, tree, seen) + ": " + std::to_string(want) + " expected, " +
                            std::to_string(have) + " found\n";
            }
        }
    }
    if (problems.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "contents differ:\n" << problems;
}

::testing::AssertionResult same_files(const Tree& expected, const Tree& actual)
{
    // The maps point into the callers' trees, which avoids copying file contents.
    std::map<std::string, const std::string*> want;
    std::map<std::string, const std::string*> have;
    for (const auto& file : expected) {
        want[file.path] = &file.bytes;
    }
    for (const auto& file : actual) {
        have[file.path] = &file.bytes;
    }
    std::string problems;
    for (const auto& [path, bytes] : want) {
        // This test must come first: have[path] on an absent path would insert a null pointer,
        // which the next branch dereferences.
        if (!have.count(path)) {
            problems += "  gone: " + path + "\n";
        } else if (*have[path] != *bytes) {
            problems += "  changed: " + path + "\n";
        }
    }
    for (const auto& [path, bytes] : have) {
        if (!want.count(path)) {
            problems += "  new: " + path + "\n";
        }
    }
    if (problems.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "files differ:\n" << problems;
}

}  // namespace property_test

/*
 * Lays out the folders a run of the program needs, gives tests access to the files in them, and
 * compares file trees by content. The public run functions differ just in what they hand to
 * run_with, which is written per platform and does the actual start. A test typically takes a tree
 * before and after a run and passes both to nothing_lost, which counts contents and so does not
 * mind renamed or moved files.
 */
#include "support/sandbox.h"

#include <algorithm>
#include <cstdio>

#include "support/crc_forge.h"

namespace fs = std::filesystem;

namespace testing_support {

Sandbox::Sandbox() : temp_("zarn-e2e")
{
    fs::create_directories(program_dir());
    fs::create_directories(collection());
    // Needs the program folder made above, since copy_file creates no directories; a failure
    // throws and ends the set-up.
    fs::copy_file(ZARN_PROGRAM_PATH, program_path());
}

void Sandbox::write(const std::string& relative, const std::string& bytes) const
{
    write_file(collection() / relative, bytes);
}

void Sandbox::write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    write_file(collection() / relative, bytes);
}

std::string Sandbox::read(const std::string& relative) const { return read_file(collection() / relative); }

std::string Sandbox::read_text(const std::string& relative) const
{
    return read_text_file(collection() / relative);
}

bool Sandbox::exists(const std::string& relative) const { return fs::exists(collection() / relative); }

void Sandbox::write_program_file(const std::string& name, const std::string& bytes) const
{
    write_file(program_dir() / name, bytes);
}

std::string Sandbox::read_program_file(const std::string& name) const { return read_file(program_dir() / name); }

bool Sandbox::program_file_exists(const std::string& name) const { return fs::exists(program_dir() / name); }

ProgramResult Sandbox::run(const std::vector<std::string>& args, const std::string& input,
                           const fs::path& working_dir, int timeout_seconds) const
{
    // A pointer to an empty string still gives the program an open standard input at its end; a
    // null pointer means closed.
    return run_with(args, &input, working_dir, timeout_seconds);
}

ProgramResult Sandbox::run_unprivileged(const std::vector<std::string>& args) const
{
    // Null input: an unprivileged run has its standard input closed.
    return run_with(args, nullptr, {}, 60, true);
}

ProgramResult Sandbox::run_unprivileged(const std::vector<std::string>& args, const Environment& environment) const
{
    return run_with(args, nullptr, {}, 60, true, &environment);
}

ProgramResult Sandbox::run_stdin_closed(const std::vector<std::string>& args) const
{
    return run_with(args, nullptr, {}, 60);
}

ProgramResult Sandbox::run_with_file_size_limit(const std::vector<std::string>& args, uint64_t most_bytes) const
{
    // A named string, because run_with takes a pointer and null would close standard input.
    const std::string no_input;
    return run_with(args, &no_input, {}, 60, false, nullptr, most_bytes);
}

std::vector<TreeFile> Sandbox::tree(const fs::path& dir) const
{
    fs::path base = dir.empty() ? collection() : dir;
    std::vector<TreeFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        // This test follows links, so a link to a regular file is listed with the bytes it leads
        // to.
        if (entry.is_regular_file()) {
            std::string bytes = read_file(entry.path());
            files.push_back({fs::relative(entry.path(), base).generic_string(),
                             crc32_of(bytes.data(), bytes.size()), bytes.size()});
        }
    }
    // The iterator's order is unspecified; sorting makes two trees comparable with ==.
    std::sort(files.begin(), files.end(), [](const TreeFile& a, const TreeFile& b) { return a.path < b.path; });
    return files;
}

std::map<std::pair<uint32_t, uint64_t>, int> content_counts(const std::vector<TreeFile>& files)
{
    std::map<std::pair<uint32_t, uint64_t>, int> counts;
    for (const auto& f : files) {
        // A new key starts at 0, so two files with the same bytes end up as one entry with count
        // 2.
        ++counts[{f.crc, f.size}];
    }
    return counts;
}

}  // namespace testing_support

namespace testing_support {

::testing::AssertionResult nothing_lost(const std::vector<TreeFile>& before, const std::vector<TreeFile>& after)
{
    auto was = content_counts(before);
    auto now = content_counts(after);
    std::string problems;
    // Walks the old contents only, which is why a content new in `after` is no problem. Any other
    // count is one: 2 before and 1 after is a loss, 1 before and 2 after a doubling.
    for (const auto& [content, count] : was) {
        auto found = now.find(content);
        int now_count = found == now.end() ? 0 : found->second;
        if (now_count != count) {
            // The longest line has 85 characters (20 digits for the size, 11 for each count), so
            // 96 bytes hold it with its terminator.
            char line[96];
            std::snprintf(line, sizeof line, "content %08x (%llu bytes): %d before, %d after\n", content.first,
                          static_cast<unsigned long long>(content.second), count, now_count);
            problems += line;
        }
    }
    if (problems.empty()) {
        return ::testing::AssertionSuccess();
    }
    std::string listing = "after:\n";
    for (const auto& f : after) {
        listing += "  " + f.path + "\n";
    }
    return ::testing::AssertionFailure() << problems << listing;
}

}  // namespace testing_support

// The end-to-end harness: a copy of the built program in a fresh program folder (the
// database and the configuration file live beside it) and a fresh, empty collection
// folder in which the program is started.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

struct ProgramResult {
    int exit_code = -1;   // -1 when the program did not exit normally (signal, timeout)
    std::string out;      // standard output
    std::string err;      // standard error
};

// One file of a tree: its path relative to the tree's root ('/' separated) and the
// CRC-32 of its bytes.
struct TreeFile {
    std::string path;
    uint32_t crc = 0;
    uint64_t size = 0;
    bool operator==(const TreeFile&) const = default;
};

class Sandbox {
public:
    Sandbox();

    const std::filesystem::path& root() const { return temp_.path(); }
    std::filesystem::path program_dir() const { return root() / "program"; }
    std::filesystem::path collection() const { return root() / "collection"; }
    // The copy keeps the built program's file name ("ZarnMSX1", "ZarnMSX1.exe").
    std::filesystem::path program_path() const
    {
        return program_dir() / std::filesystem::path(ZARN_PROGRAM_PATH).filename();
    }

    // Files in the collection (relative paths; parent folders are made).
    void write(const std::string& relative, const std::string& bytes) const;
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    std::string read(const std::string& relative) const;
    // A text file the program wrote, with LF line ends (see read_text_file).
    std::string read_text(const std::string& relative) const;
    bool exists(const std::string& relative) const;

    // Files beside the program (the configuration file, the database).
    void write_program_file(const std::string& name, const std::string& bytes) const;
    std::string read_program_file(const std::string& name) const;
    bool program_file_exists(const std::string& name) const;

    // Runs the program in `working_dir` (the collection when empty) with `args`, feeding
    // `input` on standard input. The run is stopped after `timeout_seconds`. On Windows
    // the program's text streams end their lines with CR LF; `out` and `err` hold them
    // as a text reader there sees them, with LF line ends, so that one expectation serves
    // every platform.
    ProgramResult run(const std::vector<std::string>& args, const std::string& input = "",
                      const std::filesystem::path& working_dir = {}, int timeout_seconds = 60) const;
    // As run, but as an unprivileged user: when the tests run as root, the sandbox is
    // handed to the user "nobody" (65534) and the program runs as that user, so that
    // file permissions and the root directory's protection apply to it. POSIX only:
    // tests of permission bits skip elsewhere (see ZARN_SKIP_UNLESS_POSIX).
    ProgramResult run_unprivileged(const std::vector<std::string>& args) const;
    // Variables set for the program (an empty value unsets the variable).
    using Environment = std::map<std::string, std::string>;
    // As run_unprivileged, with `environment` changed for the program.
    ProgramResult run_unprivileged(const std::vector<std::string>& args, const Environment& environment) const;
    // As run, with standard input closed.
    ProgramResult run_stdin_closed(const std::vector<std::string>& args) const;
    // As run with empty input, but no file the program writes may grow past `most_bytes`:
    // a write beyond fails with EFBIG (SIGXFSZ is ignored), as on a full disk or past a
    // quota, without privileges or a file system of its own. Standard output and error
    // reach `out` and `err` whole, through pipes the limit does not cut. POSIX only.
    ProgramResult run_with_file_size_limit(const std::vector<std::string>& args, uint64_t most_bytes) const;

    // Every regular file below `dir` (the collection by default), sorted by path.
    std::vector<TreeFile> tree(const std::filesystem::path& dir = {}) const;

private:
    ProgramResult run_with(const std::vector<std::string>& args, const std::string* input,
                           const std::filesystem::path& working_dir, int timeout_seconds,
                           bool unprivileged = false, const Environment* environment = nullptr,
                           uint64_t file_size_limit = 0) const;
    TempDir temp_;
};

// Checks that every content of `before` exists in `after` exactly as often as before
// (a file's bytes are never lost, never doubled); files the run made are ignored.
::testing::AssertionResult nothing_lost(const std::vector<TreeFile>& before, const std::vector<TreeFile>& after);

// How many times each content (by CRC and size) occurs in a tree.
std::map<std::pair<uint32_t, uint64_t>, int> content_counts(const std::vector<TreeFile>& files);

}  // namespace testing_support

// Temporary folders and files for the ZIP reader tests, and helpers that walk an archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_writer.h"

// A fresh temporary folder, removed with everything in it when the object goes.
struct TempDir {
    testing_support::TempDir owner{"zarn-zip"};
    std::filesystem::path path = owner.path();
    // Writes `bytes` to a file `name` in the folder (parent folders made) and answers its
    // full path.
    std::string write(const std::string& name, const Bytes& bytes) const
    {
        testing_support::write_file(path / name, bytes);
        return (path / name).string();
    }
};

// The bytes of a file; empty when it does not exist.
inline Bytes read_whole_file(const std::filesystem::path& file)
{
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        return {};
    }
    std::string bytes = testing_support::read_file(file);
    return Bytes(bytes.begin(), bytes.end());
}

// The short message of a failure, "" when there is none to report.
std::string short_message_of(const ZipFailure& failure);

uint32_t crc_of_bytes(const Bytes& data);

// GoogleTest name of a table case: the label with every non-alphanumeric turned into '_'.
std::string case_name(const char* label);

// What one entry of a walk gave.
struct WalkedEntry {
    std::string name;
    uint32_t crc = 0;             // as the directory states it
    uint32_t uncompressed_size = 0;
    bool overlaps_earlier_member = false;
    int read_result = 0;
    std::string read_failure;     // short message of a failed read
    Bytes data;                   // what was read (on success)
};

struct Walk {
    std::string open_failure;     // short message when the archive was refused
    bool opened = false;
    std::vector<WalkedEntry> entries;
    std::string end_failure;      // short message of the null that ended the listing
};

// Opens `path`, takes every entry and reads each into a buffer of exactly its size.
Walk walk_archive(const std::string& path);

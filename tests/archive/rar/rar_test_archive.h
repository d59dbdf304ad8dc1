// Test-only builder of RAR 1.5-2.x archive bytes (marker, main header, file headers,
// sub-blocks, end block) and temporary files to hold them. Header CRCs are filled in, so
// other extractors accept the archives too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace rar_test {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t ARCHIVE_SOLID = 0x08;
constexpr uint16_t FILE_SOLID = 0x10;
constexpr uint16_t HAS_DATA = 0x8000;

struct TestEntry {
    std::string name;
    Bytes packed;                 // the entry's data as stored
    uint32_t unpacked_size = 0;
    uint32_t crc = 0;
    uint8_t unpack_version = 20;
    uint8_t method = '3';
    uint16_t flags = HAS_DATA;    // FILE_SOLID for a solid continuation
    uint8_t host_os = 2;
    uint32_t file_time = 0x5A8E3D4C;
    uint32_t attributes = 0x20;
    // Overrides for damaged headers: -1 keeps the true value.
    int64_t packed_size_field = -1;
    int64_t header_size_field = -1;
    int64_t name_size_field = -1;
};

// A stored entry holding `content`.
TestEntry stored_entry(const std::string& name, const Bytes& content);

Bytes archive_start(uint16_t archive_flags = 0);  // marker and a 13-byte main header
Bytes file_block(const TestEntry& entry);
// A block of any type whose header holds `extra` after the common part (and the data size
// when `data` is not empty), followed by `data`.
Bytes other_block(uint8_t type, const Bytes& extra, const Bytes& data = {}, uint16_t flags = 0);
Bytes end_block();

// A whole archive: start, every entry, end block.
Bytes make_archive(const std::vector<TestEntry>& entries, uint16_t archive_flags = 0, bool with_end = true);

uint32_t crc_of(const Bytes& bytes);
void append(Bytes& to, const Bytes& more);

// A fresh temporary folder, removed with everything in it when the object goes.
struct TempDir {
    testing_support::TempDir owner{"zarn-rar"};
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
inline Bytes read_file(const std::filesystem::path& file)
{
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        return {};
    }
    std::string bytes = testing_support::read_file(file);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace rar_test

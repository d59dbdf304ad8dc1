// 7z archives for tests, made at test time by Debian's 7z (p7zip-full), which also serves
// as the reference for what a listing holds (7z l -slt). Under wine, where a test cannot
// start 7z, the host's 7z makes them in a fixture step before the tests run (the folder
// ZARN_7Z_EXCHANGE, make_7z_archives_on_host.sh). Tests skip where the host has no 7z
// (SKIP_UNLESS_7Z).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sevenzip_testing {

using Bytes = std::vector<uint8_t>;

bool seven_zip_available();

#define SKIP_UNLESS_7Z()                                         \
    do {                                                         \
        if (!::sevenzip_testing::seven_zip_available()) {        \
            GTEST_SKIP() << "7z (p7zip-full) is not on the host";\
        }                                                        \
    } while (false)

// The archive `7z a <switches>` makes of `files` (relative path with '/' to bytes; a path
// ending in '/' is an empty folder), added in the map's order by their top-level names.
// Empty when 7z fails.
Bytes make_7z(const std::map<std::string, Bytes>& files, const std::string& switches);

// One member as `7z l -slt` lists it.
struct ListedMember {
    std::string path;
    uint64_t size = 0;
    std::optional<uint32_t> crc;
    bool is_folder = false;
};
std::vector<ListedMember> list_with_7z(const std::filesystem::path& archive);
// Whether `7z t` finds the archive sound.
bool test_with_7z(const std::filesystem::path& archive);

// The archive with its plain (uncompressed, -mhc=off) next header changed by `edit`, which
// may change the header's length; the start header's fields and both CRCs are made to
// match again, so that only what `edit` did is wrong. Bytes without such a header come back
// as they are.
Bytes patch_plain_header(const Bytes& archive, const std::function<void(Bytes& header)>& edit);

// The format's variable-length NUMBER, in its shortest form.
Bytes encode_number(uint64_t value);
// Replaces the first occurrence of `from` in `bytes` by `to`; false when there is none.
bool replace_first(Bytes& bytes, const Bytes& from, const Bytes& to);

// `size` bytes that compress well (a few runs of repeated text). Bytes that do not
// compress at all: testing_support::make_image.
Bytes compressible_bytes(size_t size, uint32_t seed);

}  // namespace sevenzip_testing

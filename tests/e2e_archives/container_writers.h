// Archives of every kind the walk reads, made from one description of their members, for
// the end-to-end cases all kinds share (container_cases_test.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// One member as a test states it. A stated size or CRC, when set, is written into the
// container's own field (a ZIP's central directory, a RAR's file header, a gzip trailer)
// instead of the true one.
struct PackedMember {
    std::string name;
    std::vector<uint8_t> data;
    std::optional<uint32_t> stated_size;
    std::optional<uint32_t> stated_crc;
};

enum class ContainerKind { ZIP, RAR, GZIP, SEVENZIP };

// Whether archives of `kind` can be made and read here: a 7z needs a build with 7z and
// Debian's 7z on the host to make it.
bool kind_available(ContainerKind kind);

// The members as one archive of `kind`: a ZIP deflates every member with data (a member
// without is stored, a name ending in '/' is a folder); a RAR stores them; a gzip file
// holds the first member only; a 7z is what `7z a -mhc=off` makes of them (one solid
// block, members in the order of their names, folders as folders), with a stated size or
// CRC written into its header.
std::vector<uint8_t> pack_members(ContainerKind kind, const std::vector<PackedMember>& members);

// `data` as one gzip stream (zlib's deflate, default level).
std::string gzip_of(const std::vector<uint8_t>& data);

}  // namespace testing_support

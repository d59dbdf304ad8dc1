#include "archive/rar/rar_block_scan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/byte_order.h"

namespace rar {

namespace {

constexpr std::array<uint8_t, RAR_MARKER_SIZE> RAR_MARKER = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr char ALTERNATE_MARKER[] = "Qorvex!";

bool is_marker(const uint8_t* bytes)
{
    return std::memcmp(bytes, RAR_MARKER.data(), RAR_MARKER_SIZE) == 0 ||
           std::memcmp(bytes, ALTERNATE_MARKER, RAR_MARKER_SIZE) == 0;
}

void fill_entry(RarEntry& entry, const uint8_t* fixed)
{
    entry.packed_size = read_le32(fixed + 7);
    entry.unpacked_size = read_le32(fixed + 11);
    entry.host_os = fixed[15];
    entry.crc = read_le32(fixed + 16);
    entry.file_time = read_le32(fixed + 20);
    entry.unpack_version = fixed[24];
    entry.method = fixed[25];
    entry.attributes = read_le32(fixed + 28);
}

}  // namespace

bool open_rar_archive(RarScan& scan, const std::string& path)
{
    scan.opened = scan.file.open(path, "rb");
    if (!scan.opened || !scan.file.seek(0, SEEK_END)) {
        return false;
    }
    scan.file_size = scan.file.tell();
    if (scan.file_size < 0 || !scan.file.seek(0, SEEK_SET)) {
        return false;
    }
    std::array<uint8_t, RAR_MARKER_SIZE> marker{};
    if (scan.file.read(marker.data(), marker.size()) != marker.size() || !is_marker(marker.data())) {
        return false;
    }
    std::array<uint8_t, MAIN_HEADER_SIZE> main{};
    if (scan.file.read(main.data(), main.size()) != main.size()) {
        return false;
    }
    scan.archive_flags = read_le16(main.data() + 3);
    // A main header that claims less than its fixed part, or more than the file holds, is no
    // archive we can walk.
    uint16_t header_size = read_le16(main.data() + 5);
    int64_t first_block = static_cast<int64_t>(RAR_MARKER_SIZE) + header_size;
    if (header_size < MAIN_HEADER_SIZE || first_block > scan.file_size) {
        return false;
    }
    return scan.file.seek(first_block, SEEK_SET);
}

bool find_next_file_header(RarScan& scan, RarFileHeader& header)
{
    for (;;) {
        int64_t start = scan.file.tell();
        if (start < 0) {
            return false;
        }
        std::array<uint8_t, FILE_HEADER_FIXED_SIZE> fixed{};
        size_t got = scan.file.read(fixed.data(), fixed.size());
        if (got < BLOCK_COMMON_SIZE) {
            return false;
        }
        uint8_t type = fixed[2];
        uint16_t flags = read_le16(fixed.data() + 3);
        uint16_t header_size = read_le16(fixed.data() + 5);
        if (type == BLOCK_END_OF_ARCHIVE || header_size < BLOCK_COMMON_SIZE) {
            return false;
        }
        uint64_t data_size = 0;
        if ((flags & BLOCK_FLAG_HAS_DATA) != 0) {
            if (got < BLOCK_WITH_DATA_SIZE) {
                return false;
            }
            data_size = read_le32(fixed.data() + 7);
        }
        int64_t data_start = start + header_size;
        int64_t end = data_start + static_cast<int64_t>(data_size);
        if (end > scan.file_size) {
            return false;
        }

        if (type != BLOCK_FILE) {
            if (!scan.file.seek(end, SEEK_SET)) {
                return false;
            }
            continue;
        }

        // A file header: its fixed part and its whole name must lie inside the header.
        uint16_t name_size = read_le16(fixed.data() + 26);
        if (got < FILE_HEADER_FIXED_SIZE || header_size < FILE_HEADER_FIXED_SIZE + name_size) {
            return false;
        }
        header = RarFileHeader{};
        header.file_flags = flags;
        header.block_start = start;
        header.data_start = data_start;
        header.block_end = end;
        fill_entry(header.entry, fixed.data());
        if (data_start + static_cast<int64_t>(header.entry.packed_size) > scan.file_size) {
            return false;
        }

        size_t kept = std::min<size_t>(name_size, MAX_KEPT_NAME);
        std::string name(kept, '\0');
        if (scan.file.read(name.data(), kept) != kept) {
            return false;
        }
        name.resize(std::min(name.find('\0'), kept));
        header.entry.name = std::move(name);
        header.entry.name_length = static_cast<uint16_t>(kept);
        return true;
    }
}

}  // namespace rar

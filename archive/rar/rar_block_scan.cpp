#include "archive/rar/rar_block_scan.h"

#include <algorithm>
#include <cstring>

namespace rar {

namespace {

bool is_marker(const uint8_t* bytes)
{
    return std::memcmp(bytes, MARKER, MARKER_SIZE) == 0 || std::memcmp(bytes, ALTERNATE_MARKER, MARKER_SIZE) == 0;
}

void fill_entry(RarEntry& entry, const uint8_t* fixed)
{
    entry.packed_size = read_le32(fixed + PACK_SIZE_AT);
    entry.unpacked_size = read_le32(fixed + UNP_SIZE_AT);
    entry.host_os = fixed[HOST_OS_AT];
    entry.crc = read_le32(fixed + FILE_CRC_AT);
    entry.file_time = read_le32(fixed + FTIME_AT);
    entry.unpack_version = fixed[UNP_VER_AT];
    entry.method = fixed[METHOD_AT];
    entry.attributes = read_le32(fixed + ATTR_AT);
}

// Reads the name, which follows the fixed part where the file stands: NAME_SIZE bytes, of which at most MAX_KEPT_NAME
// are kept, cut at the first zero byte and at the end of the file. The name is read where
// the format puts it whatever HEAD_SIZE says, so a damaged size costs a name, not the
// members after it.
void read_name(RarScan& scan, uint16_t name_size, RarEntry& entry)
{
    size_t kept = std::min<size_t>(name_size, MAX_KEPT_NAME);
    std::string name(kept, '\0');
    size_t got = scan.file.read(name.data(), kept);
    name.resize(std::min(name.find('\0'), got));
    entry.name = std::move(name);
    entry.name_length = static_cast<uint16_t>(kept);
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
    uint8_t marker[MARKER_SIZE] = {};
    if (scan.file.read(marker, MARKER_SIZE) != MARKER_SIZE || !is_marker(marker)) {
        return false;
    }
    uint8_t main[MAIN_HEADER_SIZE] = {};
    if (scan.file.read(main, MAIN_HEADER_SIZE) != MAIN_HEADER_SIZE) {
        return false;
    }
    scan.archive_flags = read_le16(main + HEAD_FLAGS_AT);
    // A main header that claims less than its fixed part, or more than the file holds, is no
    // archive we can walk.
    uint16_t header_size = read_le16(main + HEAD_SIZE_AT);
    int64_t first_block = static_cast<int64_t>(MARKER_SIZE) + header_size;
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
        uint8_t fixed[FILE_HEADER_FIXED_SIZE] = {};
        size_t got = scan.file.read(fixed, FILE_HEADER_FIXED_SIZE);
        if (got < BLOCK_COMMON_SIZE) {
            return false;
        }
        uint8_t type = fixed[HEAD_TYPE_AT];
        uint16_t flags = read_le16(fixed + HEAD_FLAGS_AT);
        uint16_t header_size = read_le16(fixed + HEAD_SIZE_AT);
        if (type == ENDARC_HEAD || header_size < BLOCK_COMMON_SIZE) {
            return false;
        }
        uint64_t data_size = 0;
        if ((flags & LONG_BLOCK) != 0) {
            if (got < LONG_BLOCK_COMMON_SIZE) {
                return false;
            }
            data_size = read_le32(fixed + ADD_SIZE_AT);
        }
        // HEAD_SIZE is at least 7, so every block ends beyond its start and the walk advances.
        int64_t data_start = start + header_size;
        int64_t end = data_start + static_cast<int64_t>(data_size);

        if (type != FILE_HEAD) {
            if (!scan.file.seek(end, SEEK_SET)) {
                return false;
            }
            continue;
        }
        if (got < FILE_HEADER_FIXED_SIZE) {
            return false;
        }
        header = RarFileHeader{};
        header.file_flags = flags;
        header.block_start = start;
        header.data_start = data_start;
        header.block_end = end;
        fill_entry(header.entry, fixed);
        read_name(scan, read_le16(fixed + NAME_SIZE_AT), header.entry);
        return true;
    }
}

}  // namespace rar

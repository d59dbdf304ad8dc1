#include "archive/rar/rar_reader.h"

#include <algorithm>
#include <memory>
#include <new>

#include "archive/rar/rar20_decoder.h"
#include "archive/rar/rar_block_scan.h"

namespace rar {

namespace {

// Unpack versions this reader accepts at all, and the first one whose compression is the
// 2.0 algorithm; compressed data of versions 13 to 19 uses the older 1.5 algorithm.
constexpr uint8_t OLDEST_UNPACK_VERSION = 13;
constexpr uint8_t NEWEST_UNPACK_VERSION = 20;
constexpr uint8_t FIRST_RAR20_UNPACK_VERSION = 20;

char fold_name_char(char c)
{
    if (c == '\\' || c == '/') {
        return '_';
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>(c - 'a' + 'A');
    }
    return c;
}

bool fail(RarExtraction& result, RarExtractStatus status)
{
    result.status = status;
    result.data.clear();
    result.data.shrink_to_fit();
    result.produced = 0;
    return false;
}

// Why an entry that has to be decoded (the wanted one, or one before it in a solid archive)
// cannot be, or OK.
RarExtractStatus check_unpack_version(const RarEntry& entry)
{
    if (entry.unpack_version < OLDEST_UNPACK_VERSION || entry.unpack_version > NEWEST_UNPACK_VERSION) {
        return RarExtractStatus::NEWER_FORMAT;
    }
    if (entry.method != METHOD_STORED && entry.unpack_version < FIRST_RAR20_UNPACK_VERSION) {
        return RarExtractStatus::RAR15;
    }
    return RarExtractStatus::OK;
}

}  // namespace

size_t list_rar_archive(std::vector<RarEntry>& list, const std::string& path)
{
    list.clear();
    RarScan scan;
    if (!open_rar_archive(scan, path)) {
        return 0;
    }
    try {
        RarFileHeader header;
        while (find_next_file_header(scan, header)) {
            list.push_back(std::move(header.entry));
            if (!scan.file.seek(header.block_end, SEEK_SET)) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the entries listed so far stand.
    }
    return list.size();
}

void free_rar_list(std::vector<RarEntry>& list)
{
    list.clear();
    list.shrink_to_fit();
}

bool rar_names_equal(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return fold_name_char(x) == fold_name_char(y); });
}

namespace {

bool extract_entry(const std::string& path, const std::string& name, uint64_t max_unpacked_size,
                   RarExtraction& result)
{
    RarScan scan;
    if (!open_rar_archive(scan, path)) {
        return fail(result, scan.opened ? RarExtractStatus::NOT_AN_ARCHIVE : RarExtractStatus::CANNOT_OPEN);
    }
    bool solid_archive = (scan.archive_flags & MHD_SOLID) != 0;
    // The decoder (with its 1 MiB window) is only made once an entry needs decoding.
    std::unique_ptr<Rar20Decoder> decoder;

    RarFileHeader header;
    while (find_next_file_header(scan, header)) {
        const RarEntry& entry = header.entry;
        bool wanted = rar_names_equal(entry.name, name);
        if (!wanted && !solid_archive) {
            if (!scan.file.seek(header.block_end, SEEK_SET)) {
                break;
            }
            continue;
        }
        if (wanted) {
            if (entry.unpacked_size > max_unpacked_size) {
                return fail(result, RarExtractStatus::TOO_LARGE);
            }
            result.data.assign(entry.unpacked_size, 0);
        }
        RarExtractStatus version = check_unpack_version(entry);
        if (version != RarExtractStatus::OK) {
            return fail(result, version);
        }
        if (!scan.file.seek(header.data_start, SEEK_SET)) {
            break;
        }

        if (entry.method == METHOD_STORED) {
            // A stored entry before the wanted one leaves the decoder state alone.
            if (wanted) {
                size_t count = std::min(entry.packed_size, entry.unpacked_size);
                result.produced = scan.file.read(result.data.data(), count);
            }
        } else {
            if (!decoder) {
                decoder = std::make_unique<Rar20Decoder>();
                if (!init_rar20_decoder(*decoder)) {
                    return fail(result, RarExtractStatus::NO_MEMORY);
                }
            }
            PackedSource source;
            source.file = &scan.file;
            source.remaining = entry.packed_size;
            Rar20Output output;
            output.data = result.data.data();
            bool solid_entry = (header.file_flags & LHD_SOLID) != 0;
            decode_entry(*decoder, source, entry.unpacked_size, solid_entry, wanted ? &output : nullptr);
            if (wanted) {
                result.produced = output.delivered;
            }
        }

        if (wanted) {
            result.status = RarExtractStatus::OK;
            return true;
        }
        if (!scan.file.seek(header.block_end, SEEK_SET)) {
            break;
        }
    }
    return fail(result, RarExtractStatus::NOT_FOUND);
}

}  // namespace

bool extract_rar_entry(const std::string& path, const std::string& name, uint64_t max_unpacked_size,
                       RarExtraction& result)
{
    result = RarExtraction{};
    try {
        return extract_entry(path, name, max_unpacked_size, result);
    } catch (const std::bad_alloc&) {
        return fail(result, RarExtractStatus::NO_MEMORY);
    }
}

}  // namespace rar

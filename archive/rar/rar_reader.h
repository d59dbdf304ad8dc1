// Reader of RAR archives of the 1.5 to 2.x block format: lists the file entries and extracts
// one named entry, decoding compressed data with the RAR 2.x decompressor (rar20_decoder.h).
//
// Files are read only through platform::FileStream; each call opens the archive and closes it
// before it returns, and nothing carries over from one call to the next: each is one
// RarMemberPass (rar_member_pass.h), which a caller that reads several members of one
// archive uses itself, so that the archive is opened and a solid chain decoded once. The reader writes no
// messages: it answers counts and results, and tells the caller why an extraction failed.
// Header and data CRCs are not checked (the stored data CRC is handed on in RarEntry).
// Encrypted entries, multi-volume archives and the newer format (unpack version 29) are not
// supported; archives of that newer 5.x format have a different marker and are simply not
// RAR archives to this reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rar {

// One listed file entry, as its header stores it.
struct RarEntry {
    std::string name;             // up to the first zero byte, at most 259 bytes, separators kept
    uint16_t name_length = 0;     // name size from the header, clamped to 259
    uint32_t packed_size = 0;
    uint32_t unpacked_size = 0;
    uint8_t host_os = 0;
    uint32_t crc = 0;             // stored CRC-32 of the unpacked data
    uint32_t file_time = 0;       // DOS date and time
    uint8_t unpack_version = 0;   // 10 * major + minor
    uint8_t method = 0;           // '0' stored, '1'..'5' compressed
    uint32_t attributes = 0;
};

// Replaces `list` with the file entries of the archive at `path`, in archive order, and
// answers their number. Answers 0 with an empty list when the file cannot be opened, is not an
// archive (no marker or main header) or holds no file entry. The scan ends at the
// end-of-archive block, at the end of the file, or at the first block whose header is too
// short for its common part; the entries before it are listed. An entry whose name or data
// runs past the end of the file (an archive cut short) is listed all the same, with the name
// bytes the file holds; so is one whose name size runs past its header. When memory runs out
// the entries listed so far are kept.
size_t list_rar_archive(std::vector<RarEntry>& list, const std::string& path);

// Releases a listing; an empty list is allowed.
void free_rar_list(std::vector<RarEntry>& list);

// The name comparison of extraction: '\' and '/' count as '_', ASCII letters are compared
// without case, everything else byte for byte.
bool rar_names_equal(const std::string& a, const std::string& b);

enum class RarExtractStatus {
    OK,              // the entry was extracted (possibly short: see RarExtraction::produced)
    CANNOT_OPEN,     // the file could not be opened
    NOT_AN_ARCHIVE,  // no marker or main header
    NOT_FOUND,       // no entry of that name before the scan ended
    TOO_LARGE,       // the entry's unpacked size exceeds the caller's bound
    NEWER_FORMAT,    // the entry, or one it depends on in a solid archive, has an unpack
                     // version outside 13..20 (the caller reports the newer format)
    RAR15,           // the entry, or one it depends on, is compressed with the older RAR 1.5
                     // algorithm (unpack version below 20), which this reader cannot decode
    NO_MEMORY,       // the output block or the decoder could not be allocated
};

struct RarExtraction {
    RarExtractStatus status = RarExtractStatus::NOT_FOUND;
    // On success: the entry's unpacked size in bytes, of which the first `produced` came out
    // of the archive and the rest are zero. Empty on failure.
    std::vector<uint8_t> data;
    // Bytes the entry actually yielded; below data.size() for a truncated or damaged entry.
    uint64_t produced = 0;
};

// Extracts the first entry of the archive at `path` whose name equals `name` under
// rar_names_equal into `result`, refusing entries whose unpacked size exceeds
// `max_unpacked_size`, so that no block larger than that is ever allocated. In a solid
// archive every compressed entry before the wanted one is decoded too (into the window only).
// Answers true (status OK) when the entry was processed, even if it came out short; answers
// false with the reason in `result.status`, `data` empty and `produced` 0 otherwise.
bool extract_rar_entry(const std::string& path, const std::string& name, uint64_t max_unpacked_size,
                       RarExtraction& result);

}  // namespace rar

// The 7z archive reader: the listing from the header (sevenzip_listing.h, the stored
// CRC-32 and size of every member, read by this program itself) and the members' bytes
// decoded by libarchive (sevenzip_member_decoder.h).
//
// Calling order: load(); entries(), then read() of any entries in archive order (an
// earlier entry may be read again, at the cost of decoding from the archive's start);
// close(), which load() and the destructor also do.
//
// Reading refuses, before decoding anything:
//   - a member of a folder whose coders include a cipher ("... is encrypted") or a coder
//     libarchive 3.6 cannot decode (named in the message);
//   - a folder whose LZMA or LZMA2 dictionary or PPMd model is stated larger than
//     DICTIONARY_MAX (the largest 7-Zip writes), which libarchive would allocate whatever
//     the members need; and any member of an archive whose encoded header states such a
//     dictionary, since libarchive unpacks the header again before any member;
//   - a member that could only be reached by decoding more than the decode budget of the
//     members before it in its solid block (a small archive claiming terabytes).
// A decoded member whose CRC-32 differs from the stored one fails ("CRC error").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/sevenzip/sevenzip_failure.h"
#include "archive/sevenzip/sevenzip_header.h"
#include "archive/sevenzip/sevenzip_member_decoder.h"

namespace sevenzip {

inline constexpr uint64_t DICTIONARY_MAX = 1536ull << 20;

// The most bytes decoded and thrown away on the way to one member: 64 MiB, or 1024 per
// byte of the archive when that is more. A solid block of real images stays far below it;
// a bomb reaches it after a fraction of a second.
uint64_t decode_budget(uint64_t archive_size);

class SevenZipArchive {
public:
    // Opens `path` and reads its listing. False with `failure` set when it cannot be read.
    bool load(const std::string& path, SevenZipFailure& failure);
    void close();
    bool is_open() const { return file_size_ >= 0; }

    const std::vector<Entry>& entries() const { return header_.entries; }

    // Decodes entry `index` into `dest`, which holds at least its size in bytes.
    // `produced` is the count it gave. False with `failure` set.
    bool read(size_t index, uint8_t* dest, size_t& produced, SevenZipFailure& failure);

private:
    bool folder_decodable(int64_t folder, SevenZipFailure& failure) const;
    uint64_t cost_to_reach(size_t index) const;

    std::string path_;
    int64_t file_size_ = -1;
    Header header_;
    MemberDecoder decoder_;
};

}  // namespace sevenzip

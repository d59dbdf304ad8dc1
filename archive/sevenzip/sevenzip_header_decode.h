// Unpacks an encoded (compressed) 7z header. 7-Zip compresses the header by default, with
// LZMA; the header holds the CRC-32 of every file, which list and rename runs need without
// decoding any member, so the header's one folder is unpacked here, through liblzma (which
// libarchive itself decodes LZMA with; sevenzip_libraries.h), instead of through
// libarchive, which hands out no CRCs.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/sevenzip/sevenzip_failure.h"
#include "archive/sevenzip/sevenzip_header.h"

namespace sevenzip {

// The most bytes an unpacked header may take. A header of a hundred thousand members is
// a few megabytes; a larger claim is refused before anything is allocated.
inline constexpr uint64_t HEADER_UNPACKED_MAX = 16ull << 20;

// Unpacks `folder` (one Copy, LZMA or LZMA2 coder) from its packed bytes into `out`
// (`folder.unpacked_size()` bytes, at most HEADER_UNPACKED_MAX) and checks the folder's
// CRC-32 when it has one. The dictionary is never made larger than the output, whatever
// the coder states. Answers false with `failure` set (encrypted, unsupported coder,
// damaged data).
bool unpack_header_folder(const Folder& folder, const uint8_t* packed, size_t packed_size, std::vector<uint8_t>& out,
                          SevenZipFailure& failure);

}  // namespace sevenzip

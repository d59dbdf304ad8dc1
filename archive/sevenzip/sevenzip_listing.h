// Reading a 7z archive's listing: the signature header, the next header (unpacked first
// when it is encoded) and from it every member with its name, size and stored CRC-32.
#pragma once

#include "archive/sevenzip/sevenzip_failure.h"
#include "archive/sevenzip/sevenzip_header.h"
#include "platform/file_reader.h"

namespace sevenzip {

// The most bytes a next header may take on disk: it is read whole, and no archive of
// cartridge images needs more.
inline constexpr uint64_t HEADER_ON_DISK_MAX = 16ull << 20;

// Reads the listing of the archive open in `file`. Answers false with `failure` set when
// the file is no 7z archive this reader can list: not one at all ("Signature"), a format
// version it does not know, a CRC that does not match, a header that runs past the file or
// past its own end, members' packed data that would run into the header, an encrypted
// header, a header packed by a coder it cannot unpack. An
// archive without members (an empty next header) lists as one with no entries.
bool read_listing(platform::FileReader& file, Header& header, SevenZipFailure& failure);

}  // namespace sevenzip

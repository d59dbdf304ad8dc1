// Walking the blocks of a RAR archive of the 1.5 to 2.x format (laid out in rar_format.h):
// recognising an archive and going from one file header to the next. Used by the listing and
// the extraction of rar_reader.h.
//
// The walk trusts no size to fit the file: a member cut short by the end of the file (an
// interrupted download) is still a member, and every read simply stops at the end of the file.
#pragma once

#include <cstdint>
#include <string>

#include "archive/rar/rar_format.h"
#include "archive/rar/rar_reader.h"
#include "platform/file_stream.h"

namespace rar {

// One open archive being scanned.
struct RarScan {
    platform::FileStream file;
    int64_t file_size = 0;
    uint16_t archive_flags = 0;
    bool opened = false;  // the file could be opened (tells "cannot open" from "not an archive")
};

// The file header the scan stopped at.
struct RarFileHeader {
    RarEntry entry;
    uint16_t file_flags = 0;
    int64_t block_start = 0;
    int64_t data_start = 0;  // block start + HEAD_SIZE
    int64_t block_end = 0;   // data start + ADD_SIZE (with LONG_BLOCK); may lie past the file's end
};

// Opens `path` and reads marker and main header; the scan then stands at the first block.
// Answers false when the file cannot be opened (scan.opened false) or is not an archive.
bool open_rar_archive(RarScan& scan, const std::string& path);

// Walks from the current position to the next file header and reads it, the file then
// standing somewhere inside that block (seek to block_end to go on). The name is read from
// FILE_NAME_AT: at most MAX_KEPT_NAME bytes of NAME_SIZE, up to the first zero byte and to the
// end of the file, even when NAME_SIZE runs past HEAD_SIZE. Answers false when the scan
// ends: a block whose common part (or a file header whose fixed part) the file does not hold
// whole, a HEAD_SIZE below the common part, or the end-of-archive block. Block and data ends
// are not held against the file's size: reading there finds the end of the file.
bool find_next_file_header(RarScan& scan, RarFileHeader& header);

}  // namespace rar

// Block structure of RAR archives of the 1.5 to 2.x format: recognising an archive and
// walking its blocks from one file header to the next. Used by the listing and the extraction
// of rar_reader.h. All integers are little-endian.
//
// Marker, 7 bytes: 52 61 72 21 1A 07 00, or the seven letters "Qorvex!". (The newer 5.x format
// has 01 as its seventh byte and is not accepted.)
//
// Main archive header, right after the marker:
//   OFFSET SIZE MEANING
//   0      2    header CRC (not checked)
//   2      1    header type (0x73; not checked)
//   3      2    archive flags; 0x08 = solid archive
//   5      2    header size; the first block follows this many bytes after the header's start
//   7      6    reserved
//
// Every block starts with:
//   OFFSET SIZE MEANING
//   0      2    header CRC (not checked)
//   2      1    block type
//   3      2    block flags; 0x8000 = a data size follows
//   5      2    header size
//   7      4    data size (only with flag 0x8000): bytes of data behind the header
// so a block ends at its start + header size (+ data size).
//
// File header (type 0x74), a 32-byte fixed part and the name:
//   OFFSET SIZE MEANING
//   0      2    header CRC
//   2      1    block type 0x74
//   3      2    file flags; 0x04 encrypted, 0x10 solid (continues the previous entry's decoder
//               state), 0x8000 data size present
//   5      2    header size, name included; the packed data starts this far from the header
//   7      4    packed size (the block's data)
//   11     4    unpacked size
//   15     1    host system
//   16     4    CRC-32 of the unpacked data
//   20     4    DOS date and time
//   24     1    unpack version, 10 * major + minor
//   25     1    method: '0' stored, '1'..'5' compressed
//   26     2    name size
//   28     4    attributes
//   32     name size  name, no terminator
//
// Blocks of type 0x77 (sub-blocks: owner, file streams, Mac data) and every other type are
// skipped by their sizes; the end-of-archive block (type 0x7B) ends the scan.
#pragma once

#include <cstdint>
#include <string>

#include "archive/rar/rar_reader.h"
#include "platform/file_stream.h"

namespace rar {

constexpr size_t RAR_MARKER_SIZE = 7;
constexpr size_t MAIN_HEADER_SIZE = 13;
constexpr size_t BLOCK_COMMON_SIZE = 7;
constexpr size_t BLOCK_WITH_DATA_SIZE = 11;
constexpr size_t FILE_HEADER_FIXED_SIZE = 32;
constexpr size_t MAX_KEPT_NAME = 259;

constexpr uint8_t BLOCK_FILE = 0x74;
constexpr uint8_t BLOCK_END_OF_ARCHIVE = 0x7B;

constexpr uint16_t ARCHIVE_FLAG_SOLID = 0x08;
constexpr uint16_t FILE_FLAG_SOLID = 0x10;
constexpr uint16_t BLOCK_FLAG_HAS_DATA = 0x8000;

constexpr uint8_t METHOD_STORED = '0';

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
    int64_t data_start = 0;  // block start + header size
    int64_t block_end = 0;   // data start + data size (with flag 0x8000)
};

// Opens `path` and reads marker and main header; the scan then stands at the first block.
// Answers false when the file cannot be opened (scan.opened false) or is not an archive.
bool open_rar_archive(RarScan& scan, const std::string& path);

// Walks from the current position to the next file header and reads it, the file then
// standing somewhere inside that block (seek to block_end to go on). Answers false when the
// scan ends: end of file, end-of-archive block, or a block that is damaged (header shorter
// than its common part, a file header too short for its name) or runs past the end of the file.
bool find_next_file_header(RarScan& scan, RarFileHeader& header);

}  // namespace rar

// On-disk layout of the parts of a ZIP archive that the reader uses, after PKWARE's
// APPNOTE. Every multi-byte field is little-endian and is assembled byte by byte, so the
// reader behaves the same on any host.
//
// A single-disk archive, front to back:
//
//   local header 1 | data 1 | local header 2 | data 2 | ... |
//   central directory (one file header per member) | end of central directory record
//
// The reader finds the end record from the back of the file, reads the whole central
// directory in one piece, and only goes to a local header when a member's data is wanted.
//
// End of central directory record (22 bytes, then the archive comment):
//
//   OFFSET  SIZE  MEANING
//        0     4  signature 50 4B 05 06 ("PK\5\6")
//        4     2  number of this disk
//        6     2  disk on which the central directory starts
//        8     2  central directory entries on this disk
//       10     2  central directory entries in total
//       12     4  size of the central directory in bytes
//       16     4  offset of the central directory from the start of the file
//       20     2  archive comment length
//       22     n  archive comment
//
// Central directory file header (46 bytes, then name, extra field, comment):
//
//   OFFSET  SIZE  MEANING
//        0     4  signature 50 4B 01 02 ("PK\1\2")
//        4     1  version made by: version of the format it was written to
//        5     1  version made by: host system
//        6     1  version needed to extract (20 means 2.0)
//        7     1  second byte of version needed (taken as a system byte)
//        8     2  general purpose bit flags
//       10     2  compression method (0 stored, 8 deflated)
//       12     2  DOS time of last modification
//       14     2  DOS date of last modification
//       16     4  CRC-32 of the uncompressed data
//       20     4  compressed size
//       24     4  uncompressed size
//       28     2  file name length
//       30     2  extra field length
//       32     2  file comment length
//       34     2  disk on which the member starts
//       36     2  internal attributes
//       38     4  external attributes
//       42     4  offset of the local header from the start of the file
//       46     n  file name, then the extra field, then the comment
//
// Local file header (30 bytes, then name and extra field, then the member's data):
//
//   OFFSET  SIZE  MEANING
//        0     4  signature 50 4B 03 04 ("PK\3\4")
//        4     2  version needed to extract
//        6     2  general purpose bit flags
//        8     2  compression method
//       10     2  DOS time
//       12     2  DOS date
//       14     4  CRC-32
//       18     4  compressed size
//       22     4  uncompressed size
//       26     2  file name length
//       28     2  extra field length
//       30     n  file name, then the extra field; the data follows
//
// Of the local header only the two lengths at 26 and 28 are used: its name and extra field
// may differ from the central directory's copy, so the data starts at
// header offset + 30 + local name length + local extra length.
//
// Worked example: one stored member "A" holding the byte 'x' (CRC-32 8CDC1683), no comments.
//
//   0000  50 4B 03 04 0A 00 00 00 00 00 00 00 00 00   local header: version 10, method 0
//   000E  83 16 DC 8C 01 00 00 00 01 00 00 00         CRC, sizes 1 and 1
//   001A  01 00 00 00 41                              name length 1, extra 0, "A"
//   001F  78                                          the data
//   0020  50 4B 01 02 14 00 0A 00 00 00 00 00 00 00   central header: made by 20, needs 10
//   002E  00 00 83 16 DC 8C 01 00 00 00 01 00 00 00   time, date, CRC, sizes
//   003C  01 00 00 00 00 00 00 00 00 00 00 00 00 00   name 1, extra 0, comment 0, disk 0, attrs
//   004A  00 00 00 00 41                              local header at 0, "A"
//   004F  50 4B 05 06 00 00 00 00 01 00 01 00         end record: disks 0/0, 1 entry of 1
//   005B  2F 00 00 00 20 00 00 00 00 00               directory 0x2F bytes at 0x20, no comment
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"

namespace zip_format {

// End of central directory record.
inline constexpr uint8_t END_SIGNATURE[4] = {0x50, 0x4B, 0x05, 0x06};
inline constexpr size_t END_RECORD_SIZE = 22;
inline constexpr size_t END_SIGNATURE_AT = 0;
inline constexpr size_t END_THIS_DISK_AT = 4;
inline constexpr size_t END_DIR_START_DISK_AT = 6;
inline constexpr size_t END_ENTRIES_THIS_DISK_AT = 8;
inline constexpr size_t END_ENTRIES_TOTAL_AT = 10;
inline constexpr size_t END_DIR_SIZE_AT = 12;
inline constexpr size_t END_DIR_OFFSET_AT = 16;
inline constexpr size_t END_COMMENT_LENGTH_AT = 20;
inline constexpr size_t END_COMMENT_AT = 22;

// Central directory file header.
inline constexpr size_t CENTRAL_HEADER_SIZE = 46;
inline constexpr size_t CENTRAL_SIGNATURE_AT = 0;
inline constexpr size_t CENTRAL_VERSION_MADE_AT = 4;
inline constexpr size_t CENTRAL_HOST_OS_AT = 5;
inline constexpr size_t CENTRAL_VERSION_NEEDED_AT = 6;
inline constexpr size_t CENTRAL_OS_NEEDED_AT = 7;
inline constexpr size_t CENTRAL_FLAGS_AT = 8;
inline constexpr size_t CENTRAL_METHOD_AT = 10;
inline constexpr size_t CENTRAL_MOD_TIME_AT = 12;
inline constexpr size_t CENTRAL_MOD_DATE_AT = 14;
inline constexpr size_t CENTRAL_CRC_AT = 16;
inline constexpr size_t CENTRAL_COMPRESSED_SIZE_AT = 20;
inline constexpr size_t CENTRAL_UNCOMPRESSED_SIZE_AT = 24;
inline constexpr size_t CENTRAL_NAME_LENGTH_AT = 28;
inline constexpr size_t CENTRAL_EXTRA_LENGTH_AT = 30;
inline constexpr size_t CENTRAL_COMMENT_LENGTH_AT = 32;
inline constexpr size_t CENTRAL_DISK_START_AT = 34;
inline constexpr size_t CENTRAL_INTERNAL_ATTRIBUTES_AT = 36;
inline constexpr size_t CENTRAL_EXTERNAL_ATTRIBUTES_AT = 38;
inline constexpr size_t CENTRAL_LOCAL_HEADER_OFFSET_AT = 42;

// Local file header.
inline constexpr size_t LOCAL_HEADER_SIZE = 30;
inline constexpr size_t LOCAL_NAME_LENGTH_AT = 26;
inline constexpr size_t LOCAL_EXTRA_LENGTH_AT = 28;

// Compression methods the reader knows.
inline constexpr uint16_t METHOD_STORED = 0;
inline constexpr uint16_t METHOD_DEFLATED = 8;

// Highest "version needed to extract" accepted for deflated members: 2.0.
inline constexpr uint8_t VERSION_NEEDED_MAX = 20;

}  // namespace zip_format

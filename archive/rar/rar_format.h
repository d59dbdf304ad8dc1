// On-disk layout of the parts of a RAR archive of the 1.5 to 2.x format that the reader uses.
// Field and flag names are the format's own (its technical note names the header fields
// HEAD_CRC, HEAD_TYPE, ... and the flags MHD_*, LHD_* and LONG_BLOCK). Every multi-byte field
// is little-endian and is assembled byte by byte (common/byte_order.h), so the reader behaves
// the same on any host.
//
// An archive, front to back:
//
//   marker | main header | block | block | ... | end-of-archive block
//
// Marker, 7 bytes: 52 61 72 21 1A 07 00 ("Rar!" 1A 07 00), or the seven letters "Qorvex!".
// (The newer 5.x format has 01 as its seventh byte and is not accepted.)
//
// Main archive header (MAIN_HEAD), right after the marker:
//
//   OFFSET  SIZE  MEANING
//        0     2  HEAD_CRC    header CRC (not checked)
//        2     1  HEAD_TYPE   0x73 (not checked)
//        3     2  HEAD_FLAGS  MHD_SOLID 0x08: the entries form one solid chain
//        5     2  HEAD_SIZE   the first block follows this many bytes after the header's start
//        7     2  reserved
//        9     4  reserved
//
// Every block starts with a common part:
//
//   OFFSET  SIZE  MEANING
//        0     2  HEAD_CRC    header CRC (not checked)
//        2     1  HEAD_TYPE   block type
//        3     2  HEAD_FLAGS  LONG_BLOCK 0x8000: ADD_SIZE follows
//        5     2  HEAD_SIZE   bytes of the header, from its start
//        7     4  ADD_SIZE    (only with LONG_BLOCK) bytes of data behind the header
//
// so a block ends at its start + HEAD_SIZE (+ ADD_SIZE).
//
// File header (FILE_HEAD, type 0x74), a 32-byte fixed part and the name:
//
//   OFFSET  SIZE  MEANING
//        0     2  HEAD_CRC    header CRC (not checked)
//        2     1  HEAD_TYPE   0x74
//        3     2  HEAD_FLAGS  LHD_PASSWORD 0x04 encrypted (not decrypted);
//                             LHD_SOLID 0x10 continues the previous entry's decoder state;
//                             LONG_BLOCK 0x8000 (PACK_SIZE is then the block's ADD_SIZE)
//        5     2  HEAD_SIZE   header size, name included; the packed data starts this far
//                             from the header's start, whatever NAME_SIZE says
//        7     4  PACK_SIZE   bytes of packed data behind the header
//       11     4  UNP_SIZE    size of the entry when unpacked
//       15     1  HOST_OS     system the entry was packed on
//       16     4  FILE_CRC    CRC-32 of the unpacked data
//       20     4  FTIME       DOS date and time
//       24     1  UNP_VER     version needed to unpack, 10 * major + minor (20 = 2.0)
//       25     1  METHOD      '0' (0x30) stored, '1'..'5' compressed
//       26     2  NAME_SIZE   bytes of the name
//       28     4  ATTR        file attributes
//       32     n  FILE_NAME   NAME_SIZE bytes, no terminator
//
// Other block types (COMM_HEAD 0x75, AV_HEAD 0x76, SUB_HEAD 0x77, PROTECT_HEAD 0x78, the
// newer 0x79 and 0x7A) are skipped by their sizes; ENDARC_HEAD 0x7B ends the archive.
//
// Worked example: one stored entry "A" holding the byte 'x' (CRC-32 8CDC1683).
//
//   0000  52 61 72 21 1A 07 00                        marker
//   0007  CF 90 73 00 00 0D 00 00 00 00 00 00 00      main header: flags 0, size 13
//   0014  82 3D 74 00 80 21 00 01 00 00 00            file header: LONG_BLOCK, size 33,
//   001F  01 00 00 00 02 83 16 DC 8C 00 00 00 00      packed 1, unpacked 1, host 2, CRC,
//   002C  14 30 01 00 20 00 00 00 41                  time 0, version 20, stored, name 1, "A"
//   0035  78                                          the data
//   0036  C4 3D 7B 00 40 07 00                        end of archive
// (Each HEAD_CRC is the low 16 bits of the CRC-32 of its header from HEAD_TYPE on.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"

namespace rar {

// Marker.
inline constexpr size_t MARKER_SIZE = 7;
inline constexpr uint8_t MARKER[MARKER_SIZE] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
inline constexpr char ALTERNATE_MARKER[MARKER_SIZE + 1] = "Qorvex!";

// Fields of every header, the main header's included.
inline constexpr size_t HEAD_CRC_AT = 0;
inline constexpr size_t HEAD_TYPE_AT = 2;
inline constexpr size_t HEAD_FLAGS_AT = 3;
inline constexpr size_t HEAD_SIZE_AT = 5;
inline constexpr size_t ADD_SIZE_AT = 7;

inline constexpr size_t MAIN_HEADER_SIZE = 13;
inline constexpr size_t BLOCK_COMMON_SIZE = 7;
inline constexpr size_t LONG_BLOCK_COMMON_SIZE = 11;  // with ADD_SIZE

// File header fields.
inline constexpr size_t PACK_SIZE_AT = 7;
inline constexpr size_t UNP_SIZE_AT = 11;
inline constexpr size_t HOST_OS_AT = 15;
inline constexpr size_t FILE_CRC_AT = 16;
inline constexpr size_t FTIME_AT = 20;
inline constexpr size_t UNP_VER_AT = 24;
inline constexpr size_t METHOD_AT = 25;
inline constexpr size_t NAME_SIZE_AT = 26;
inline constexpr size_t ATTR_AT = 28;
inline constexpr size_t FILE_NAME_AT = 32;
inline constexpr size_t FILE_HEADER_FIXED_SIZE = FILE_NAME_AT;

// The most name bytes kept: paths are built in buffers of 260 characters.
inline constexpr size_t MAX_KEPT_NAME = 259;

// Block types.
inline constexpr uint8_t MAIN_HEAD = 0x73;
inline constexpr uint8_t FILE_HEAD = 0x74;
inline constexpr uint8_t ENDARC_HEAD = 0x7B;

// Flags.
inline constexpr uint16_t MHD_SOLID = 0x08;
inline constexpr uint16_t LHD_PASSWORD = 0x04;
inline constexpr uint16_t LHD_SOLID = 0x10;
inline constexpr uint16_t LONG_BLOCK = 0x8000;

// Methods: '0' stores, '1' (fastest) to '5' (best) compress with the same algorithm.
inline constexpr uint8_t METHOD_STORED = '0';

}  // namespace rar

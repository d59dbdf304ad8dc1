// On-disk layout of the parts of a 7z archive that the header reader uses, after the
// format description 7zFormat.txt. Fixed-width integers are little-endian and assembled
// byte by byte; most numbers are the format's variable-length NUMBER (below).
//
// An archive, front to back:
//
//   signature header (32 bytes) | packed streams (member data) |
//   packed streams of the header | header, plain or encoded
//
// Signature header:
//
//   OFFSET  SIZE  MEANING
//        0     6  signature 37 7A BC AF 27 1C ("7z" BC AF 27 1C)
//        6     1  format version, major (0)
//        7     1  format version, minor
//        8     4  CRC-32 of the 20 bytes at offset 12
//       12     8  offset of the next header, counted from offset 32
//       20     8  size of the next header in bytes
//       28     4  CRC-32 of the next header
//
// NUMBER (a 64-bit value in 1 to 9 bytes): the count of leading one bits of the first
// byte says how many bytes follow (0 to 8); those bytes are the value's low bytes,
// little-endian, and the first byte's remaining low bits are its high part.
//
//   first byte   bytes after   value
//   0xxxxxxx     0             xxxxxxx
//   10xxxxxx     1             (xxxxxx << 8) + y0
//   110xxxxx     2             (xxxxx << 16) + y1 y0
//   ...
//   11111110     7             y6 ... y0
//   11111111     8             y7 ... y0
//
// The next header is a tree of properties, each opened by one of the ids below and the
// whole closed by SEVENZIP_END. A plain header starts with SEVENZIP_HEADER; an encoded
// one with SEVENZIP_ENCODED_HEADER, followed by the streams description of the packed
// header (usually LZMA), whose unpacked bytes are again a next header.
#pragma once

#include <cstdint>

inline constexpr uint8_t SEVENZIP_SIGNATURE[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};
inline constexpr int SEVENZIP_SIGNATURE_HEADER_SIZE = 32;

// Property ids.
inline constexpr uint8_t SEVENZIP_END = 0x00;
inline constexpr uint8_t SEVENZIP_HEADER = 0x01;
inline constexpr uint8_t SEVENZIP_ARCHIVE_PROPERTIES = 0x02;
inline constexpr uint8_t SEVENZIP_ADDITIONAL_STREAMS_INFO = 0x03;
inline constexpr uint8_t SEVENZIP_MAIN_STREAMS_INFO = 0x04;
inline constexpr uint8_t SEVENZIP_FILES_INFO = 0x05;
inline constexpr uint8_t SEVENZIP_PACK_INFO = 0x06;
inline constexpr uint8_t SEVENZIP_UNPACK_INFO = 0x07;
inline constexpr uint8_t SEVENZIP_SUBSTREAMS_INFO = 0x08;
inline constexpr uint8_t SEVENZIP_SIZE = 0x09;
inline constexpr uint8_t SEVENZIP_CRC = 0x0A;
inline constexpr uint8_t SEVENZIP_FOLDER = 0x0B;
inline constexpr uint8_t SEVENZIP_CODERS_UNPACK_SIZE = 0x0C;
inline constexpr uint8_t SEVENZIP_NUM_UNPACK_STREAM = 0x0D;
inline constexpr uint8_t SEVENZIP_EMPTY_STREAM = 0x0E;
inline constexpr uint8_t SEVENZIP_EMPTY_FILE = 0x0F;
inline constexpr uint8_t SEVENZIP_NAME = 0x11;
inline constexpr uint8_t SEVENZIP_WIN_ATTRIBUTES = 0x15;
inline constexpr uint8_t SEVENZIP_ENCODED_HEADER = 0x17;

// The directory bit of a member's Windows attributes.
inline constexpr uint32_t SEVENZIP_ATTRIBUTE_DIRECTORY = 0x10;

// A coder's flags byte: the low four bits are the length of its id.
inline constexpr uint8_t SEVENZIP_CODER_ID_SIZE_MASK = 0x0F;
inline constexpr uint8_t SEVENZIP_CODER_IS_COMPLEX = 0x10;
inline constexpr uint8_t SEVENZIP_CODER_HAS_PROPERTIES = 0x20;
inline constexpr uint8_t SEVENZIP_CODER_HAS_ALTERNATIVES = 0x80;

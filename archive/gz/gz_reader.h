// Reading the one image of a gzip file.
//
// A gzip file is read as an archive of exactly one member, whatever its inner name. Of the
// file itself only its magic and its 8-byte trailer are read directly:
//   OFFSET     SIZE  MEANING
//   0          2     magic 1F 8B
//   size - 8   4     CRC-32 of the uncompressed data, little-endian
//   size - 4   4     uncompressed size modulo 2^32, little-endian
// The member is decompressed by zlib's gzip stream (platform/gz_stream.h), which opens the
// file itself and so stays in the platform layer.
//
// The reader never prints: it answers what failed and the caller reports it.
#pragma once

#include <cstdint>
#include <string>

// Largest uncompressed size taken from a trailer (512 KiB).
inline constexpr uint32_t GZ_IMAGE_MAX = 0x80000;

enum class GzOpen {
    OK,
    CANNOT_OPEN,  // the file cannot be opened
    NOT_GZIP,     // no magic, or no room for a trailer
    TOO_LARGE,    // the trailer's size is above GZ_IMAGE_MAX
};

// What the trailer states of the member.
struct GzTrailer {
    uint32_t crc = 0;   // CRC-32 of the uncompressed data
    uint32_t size = 0;  // uncompressed size modulo 2^32
};

// Reads the magic and the trailer of `path`. `trailer` is filled whenever the answer is OK
// or TOO_LARGE (the size that was too large, for the report); anything but OK means the
// file is not to be examined.
GzOpen read_gz_trailer(const std::string& path, GzTrailer& trailer);

enum class GzUnpack {
    OK,
    CANNOT_OPEN,    // the file cannot be opened
    CANNOT_UNPACK,  // the stream is damaged, or yields no byte
};

// Decompresses at most `size` bytes of the stream of `path` into `dest` (room for `size`
// bytes) and sets `produced` to the number of bytes it yielded. A stream that ends early
// answers OK with what it yielded, never with bytes it did not produce.
GzUnpack unpack_gz_member(const std::string& path, uint8_t* dest, uint32_t size, uint32_t& produced);

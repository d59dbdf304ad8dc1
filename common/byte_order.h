// Multi-byte integers of the file formats, read byte by byte so that neither the host's
// byte order nor the alignment of `bytes` matters. Each reads exactly the bytes it names
// from `bytes`, which must hold them.
#pragma once

#include <cstdint>

// Little-endian: the ZIP, RAR and gzip headers and trailers.
inline uint16_t read_le16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t read_le32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Big-endian: the CRC records of the database, and SHA-1's message words.
inline uint32_t read_be32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

// Writes `value` as four big-endian bytes to `bytes`, which must have room for them.
inline void store_be32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

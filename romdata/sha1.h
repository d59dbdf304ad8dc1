// SHA-1 (FIPS 180-4) of image bytes, for confirming that an image whose CRC-32 is in a table
// is the entry's image and not a CRC collision.
//
// The bytes may arrive in pieces of any size (a member read chunk by chunk gives the same
// digest as the whole image at once). Nothing here fails; a state is reusable after
// sha1_start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t SHA1_DIGEST_SIZE = 20;
inline constexpr size_t SHA1_BLOCK_SIZE = 64;

using Sha1Digest = std::array<uint8_t, SHA1_DIGEST_SIZE>;

struct Sha1State {
    uint32_t h[5];
    uint64_t total_bytes;
    uint8_t block[SHA1_BLOCK_SIZE];
    size_t block_used;
};

// Starts a new digest.
void sha1_start(Sha1State& state);
// Adds `size` bytes at `data` (null is allowed when `size` is 0).
void sha1_add(Sha1State& state, const void* data, size_t size);
// Pads the message and answers the digest; `state` must be started again before reuse.
Sha1Digest sha1_finish(Sha1State& state);

// The digest as 40 lower-case hexadecimal digits, the form the tables and DAT files use.
std::string sha1_hex(const Sha1Digest& digest);
// The lower-case hexadecimal SHA-1 of one block of bytes.
std::string sha1_hex_of(const void* data, size_t size);

/*
 * Computes SHA-1 over bytes that arrive in pieces and writes the digest as hexadecimal text. A
 * digest takes one start, any number of adds and one finish, in that order. Between calls the
 * state carries the five chaining words, the byte count and up to 63 bytes of an unfinished block.
 * Finishing sends the padding through the same add path, so it changes the chaining words and the
 * state cannot simply go on.
 */
#include "romdata/sha1.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

// `bits` must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
uint32_t rotate_left(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// One 64-byte block through the 80 rounds; words are big-endian.
void compress(uint32_t h[5], const uint8_t* block)
{
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = read_be32(block + 4 * t);
    }
    for (int t = 16; t < 80; ++t) {
        // Each word needs earlier ones, from w[t - 3] back to w[t - 16], so the words must be
        // filled in rising order.
        w[t] = rotate_left(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        uint32_t k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdcu;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6u;
        }
        uint32_t temp = rotate_left(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotate_left(b, 30);
        b = a;
        a = temp;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

}  // namespace

void sha1_start(Sha1State& state)
{
    state.h[0] = 0x67452301u;
    state.h[1] = 0xefcdab89u;
    state.h[2] = 0x98badcfeu;
    state.h[3] = 0x10325476u;
    state.h[4] = 0xc3d2e1f0u;
    state.total_bytes = 0;
    state.block_used = 0;
}

void sha1_add(Sha1State& state, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    state.total_bytes += size;
    // Held bytes come before the new ones in the message, so their block is completed first. With
    // 60 held and 10 given, 4 complete the block and 6 go on to the code below.
    if (state.block_used > 0) {
        size_t take = SHA1_BLOCK_SIZE - state.block_used;
        if (take > size) {
            take = size;
        }
        std::memcpy(state.block + state.block_used, bytes, take);
        state.block_used += take;
        bytes += take;
        size -= take;
        if (state.block_used < SHA1_BLOCK_SIZE) {
            return;
        }
        compress(state.h, state.block);
        state.block_used = 0;
    }
    // Whole blocks straight from the caller's bytes, without copying.
    while (size >= SHA1_BLOCK_SIZE) {
        compress(state.h, bytes);
        bytes += SHA1_BLOCK_SIZE;
        size -= SHA1_BLOCK_SIZE;
    }
    if (size > 0) {
        std::memcpy(state.block, bytes, size);
        state.block_used = size;
    }
}

Sha1Digest sha1_finish(Sha1State& state)
{
    // Taken before the padding goes in, because sha1_add counts the padding bytes as well.
    uint64_t bit_length = state.total_bytes * 8;
    // A 1 bit, zeros up to 56 bytes into a block, then the length as 64 big-endian bits.
    uint8_t padding[SHA1_BLOCK_SIZE + 8] = {0x80};
    // The length must fill the last 8 bytes of a block. With 3 bytes held, 53 padding bytes reach
    // offset 56; with 60 held, 60 padding bytes fill this block and 56 bytes of the next.
    size_t pad = (state.block_used < 56 ? 56 : 56 + SHA1_BLOCK_SIZE) - state.block_used;
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) {
        length[i] = static_cast<uint8_t>(bit_length >> (56 - 8 * i));
    }
    uint64_t total = state.total_bytes;
    sha1_add(state, padding, pad);
    sha1_add(state, length, sizeof length);
    state.total_bytes = total;

    Sha1Digest digest;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<uint8_t>(state.h[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

std::string sha1_hex(const Sha1Digest& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * SHA1_DIGEST_SIZE);
    for (uint8_t byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

std::string sha1_hex_of(const void* data, size_t size)
{
    Sha1State state;
    sha1_start(state);
    sha1_add(state, data, size);
    return sha1_hex(sha1_finish(state));
}

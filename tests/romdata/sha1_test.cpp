// SHA-1: the FIPS 180 example messages, the padding edges around one block, a large input
// that is no pattern, and digests of bytes that arrive in pieces. The digest comes from the
// system's library (libcrypto, or CNG under Windows): these pin down that we hand it the
// bytes, the pieces and the lengths as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "romdata/sha1.h"

namespace {

TEST(Sha1, FipsExampleMessages)
{
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstn"
         "opqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha1_hex_of(c.message.data(), c.message.size()), c.digest) << c.message.size() << " bytes";
    }
}

std::vector<uint8_t> pattern_bytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return bytes;
}

// The length goes into the last 8 bytes of a block: messages of 55 bytes and fewer fit it
// into their own block, 56 and more need one more block.
TEST(Sha1, PaddingEdges)
{
    struct Case {
        size_t size;
        const char* digest;
    };
    const Case cases[] = {
        {55, "ddf57317ef34bfee3b6df83d359098930eb278bc"},  {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
        {63, "c55856749bef509bdfe6bfebfc7bf4e793e82132"},  {64, "bede92be29c3874e1b54ddc77988d606fc857a8e"},
        {119, "504e27376a6e0f0dba8295b85cb25dc4dfa17d23"}, {120, "82134b02fb3f702491be9bed581eeab59334acb2"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = pattern_bytes(c.size);
        EXPECT_EQ(sha1_hex_of(bytes.data(), bytes.size()), c.digest) << c.size << " bytes";
    }
}

// 3 MiB and 17 bytes of xorshift64 output (bits 24 to 31 of each state): every block
// differs and the last one is partial. The digest is coreutils' sha1sum of the same bytes.
std::vector<uint8_t> xorshift_bytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint64_t x = 0x9E3779B97F4A7C15u;
    for (uint8_t& byte : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        byte = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

TEST(Sha1, ALargeRandomInputWholeAndInUnevenPieces)
{
    const char* expected = "60bf3a75861ed48594571bcbccc7020484dd45b1";
    std::vector<uint8_t> bytes = xorshift_bytes(3 * 1024 * 1024 + 17);
    EXPECT_EQ(sha1_hex_of(bytes.data(), bytes.size()), expected);
    Sha1State state;
    sha1_start(state);
    size_t piece = 1;
    for (size_t at = 0; at < bytes.size(); at += piece, piece = piece * 3 + 1) {
        sha1_add(state, bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(sha1_hex(sha1_finish(state)), expected);
}

TEST(Sha1, PiecesOfAnySizeGiveTheWholeDigest)
{
    std::vector<uint8_t> bytes = pattern_bytes(40000);
    std::string whole = sha1_hex_of(bytes.data(), bytes.size());
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 4096u, 39999u}) {
        Sha1State state;
        sha1_start(state);
        sha1_add(state, nullptr, 0);
        for (size_t at = 0; at < bytes.size(); at += piece) {
            sha1_add(state, bytes.data() + at, std::min(piece, bytes.size() - at));
        }
        EXPECT_EQ(sha1_hex(sha1_finish(state)), whole) << "pieces of " << piece;
        // a started-again state forgets the earlier message
        sha1_start(state);
        sha1_add(state, "abc", 3);
        EXPECT_EQ(sha1_hex(sha1_finish(state)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    }
}

}  // namespace

// The parts of SHA-1 that do not depend on the library: the digest as text.
#include "romdata/sha1.h"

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

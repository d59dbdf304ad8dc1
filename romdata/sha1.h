// SHA-1 (FIPS 180-4) of image bytes, for confirming that an image whose CRC-32 is in a table
// is the entry's image and not a CRC collision.
//
// The digest comes from the system's crypto library: OpenSSL's libcrypto on Linux
// (sha1_libcrypto.cpp), CNG's BCrypt functions on Windows (sha1_cng.cpp). Both take the
// CPU's SHA instructions where it has them, about ten times the speed of a portable
// routine (docs/performance.md); the reasons for each are in docs/STYLE.md.
//
// The bytes may arrive in pieces of any size (a member read chunk by chunk gives the same
// digest as the whole image at once). The library fails only when it cannot get memory;
// then these functions throw std::bad_alloc, as the C++ library's allocations do, since a
// made-up digest would confirm or reject an image wrongly. On Linux the first sha1_start
// loads libcrypto; where it is missing or lacks the functions, it throws
// std::runtime_error naming the library (the Debian package depends on it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr size_t SHA1_DIGEST_SIZE = 20;

using Sha1Digest = std::array<uint8_t, SHA1_DIGEST_SIZE>;

// The library's state of one digest (defined by each library's file).
struct Sha1Context;
struct Sha1ContextRelease {
    void operator()(Sha1Context* context) const noexcept;
};

// A digest under way: empty until sha1_start, reusable after sha1_start again; its library
// state goes with it. Movable, not copyable.
struct Sha1State {
    std::unique_ptr<Sha1Context, Sha1ContextRelease> context;
};

// Starts a new digest, forgetting any earlier one.
void sha1_start(Sha1State& state);
// Adds `size` bytes at `data` to a started digest (null is allowed when `size` is 0).
void sha1_add(Sha1State& state, const void* data, size_t size);
// Answers the digest of everything added since sha1_start; `state` must be started again
// before reuse.
Sha1Digest sha1_finish(Sha1State& state);

// The digest as 40 lower-case hexadecimal digits, the form the tables and DAT files use.
std::string sha1_hex(const Sha1Digest& digest);
// The lower-case hexadecimal SHA-1 of one block of bytes.
std::string sha1_hex_of(const void* data, size_t size);

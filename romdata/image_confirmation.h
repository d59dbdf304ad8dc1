// Confirming that an image whose CRC-32 is in the run's table is that entry's image (--verify).
//
// A CRC-32 is 32 bits: a 131,072-byte file may share it with a 32,768-byte cartridge, and
// anyone can forge it with four bytes. The size and the SHA-1 the table gives for the entry
// settle it: where the entry has them, both must equal the image's. An entry without a
// SHA-1 (the built-in rows that come from no software list, a DAT that gives none) can only
// be confirmed by its CRC, and by its size where it gives one.
#pragma once

#include <cstdint>
#include <string>

enum class Confirmation {
    CONFIRMED,  // the size (where the entry gives one) and the SHA-1 equal the entry's
    CRC_ONLY,   // the entry gives no SHA-1; the size, where it gives one, is equal
    DIFFERS,    // the size or the SHA-1 differs: the image is not the entry's
};

// Confirms the `size` bytes at `image` as entry `entry` of the run's table. `sha1` receives
// the image's SHA-1 (40 lower-case hexadecimal digits) when it was computed, which is when
// the entry has one and the sizes agree; otherwise it is emptied.
Confirmation confirm_known_image(int entry, const uint8_t* image, uint32_t size, std::string& sha1);

// The same in two steps, for a digest computed elsewhere (on a second thread): whether the
// image needs its SHA-1 to be confirmed as `entry` (the sizes agree and the entry has a
// SHA-1; otherwise confirm_known_image answers without one), and the answer once
// `sha1`, the image's digest in that form, is known.
bool confirmation_needs_sha1(int entry, uint32_t size);
Confirmation confirm_by_sha1(int entry, const std::string& sha1);

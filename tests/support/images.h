// Cartridge images for tests: random bytes with a valid header, optionally forged to the
// CRC-32 of an entry of the built-in table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// `size` pseudo-random bytes (repeatable for a seed) that start with the cartridge
// signature "AB".
std::vector<uint8_t> make_image(size_t size, uint32_t seed);

// An image whose CRC-32 is `crc` (the four bytes at offset 16 are forged).
std::vector<uint8_t> make_image_with_crc(uint32_t crc, size_t size = 16384, uint32_t seed = 1);

// The CRC-32 and canonical name of entry `index` of the built-in table.
uint32_t known_crc_at(int index);
std::string known_name_at(int index);

// An image the table knows as entry `index`.
std::vector<uint8_t> make_known_image(int index, size_t size = 16384, uint32_t seed = 1);

// `data` as a gzip file holds it (deflated at level 6, no name in the header).
std::vector<uint8_t> gzip_bytes(const std::vector<uint8_t>& data);

}  // namespace testing_support

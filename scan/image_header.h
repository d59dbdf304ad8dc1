// The cartridge header test for images that came without a trusted CRC.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the image carries the cartridge signature "AB" at its start, at 0x4000
// (images larger than 16,386 bytes), at 0x3C000 (larger than 245,762 bytes), or, for an
// image of exactly 131,072 bytes, one of two known signatures at byte 64.
bool check_image_header(const uint8_t* image, size_t size);

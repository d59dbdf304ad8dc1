// Forging CRC-32 values: patch four bytes of a block so that its CRC-32 (as zlib computes
// it) becomes a chosen value. This is how tests make images that the built-in table knows
// without shipping any real image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

uint32_t crc32_of(const std::vector<uint8_t>& data);
uint32_t crc32_of(const void* data, size_t size);

// Overwrites data[offset .. offset+3] so that crc32_of(data) == target afterwards.
// Needs offset + 4 <= data.size().
void forge_crc(std::vector<uint8_t>& data, size_t offset, uint32_t target);

}  // namespace testing_support

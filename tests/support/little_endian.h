// Little-endian integers for the test-only archive writers.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

inline void put_le16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void put_le32(std::vector<uint8_t>& out, uint32_t value)
{
    put_le16(out, value & 0xFFFF);
    put_le16(out, value >> 16);
}

}  // namespace testing_support

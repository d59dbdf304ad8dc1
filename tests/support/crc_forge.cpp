#include "support/crc_forge.h"

#include <array>
#include <stdexcept>
#include <zlib.h>

namespace testing_support {

namespace {

constexpr uint32_t POLY = 0xEDB88320u;

std::array<uint32_t, 256> make_table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? (c >> 1) ^ POLY : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

const std::array<uint32_t, 256>& table()
{
    static const std::array<uint32_t, 256> t = make_table();
    return t;
}

// The table index whose entry has `top` as its highest byte (unique for this polynomial).
uint32_t index_for_top_byte(uint32_t top)
{
    static const std::array<uint8_t, 256> by_top = [] {
        std::array<uint8_t, 256> reverse{};
        for (uint32_t i = 0; i < 256; ++i) {
            reverse[table()[i] >> 24] = static_cast<uint8_t>(i);
        }
        return reverse;
    }();
    return by_top[top & 0xff];
}

// Undoes one step `after = table[(before ^ byte) & 0xff] ^ (before >> 8)`.
uint32_t step_back(uint32_t after, uint8_t byte)
{
    uint32_t i = index_for_top_byte(after >> 24);
    uint32_t high = (after ^ table()[i]) << 8;
    return high | ((i ^ byte) & 0xff);
}

uint32_t step_forward(uint32_t state, uint8_t byte) { return table()[(state ^ byte) & 0xff] ^ (state >> 8); }

}  // namespace

uint32_t crc32_of(const void* data, size_t size)
{
    return static_cast<uint32_t>(::crc32(0L, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

uint32_t crc32_of(const std::vector<uint8_t>& data) { return crc32_of(data.data(), data.size()); }

void forge_crc(std::vector<uint8_t>& data, size_t offset, uint32_t target)
{
    if (offset + 4 > data.size()) {
        throw std::invalid_argument("forge_crc: patch outside the data");
    }
    // Register after the bytes before the patch (zlib starts from all ones).
    uint32_t before = 0xFFFFFFFFu;
    for (size_t i = 0; i < offset; ++i) {
        before = step_forward(before, data[i]);
    }
    // Register needed after the patch: run the wanted final register back over the tail.
    uint32_t after = target ^ 0xFFFFFFFFu;
    for (size_t i = data.size(); i > offset + 4; --i) {
        after = step_back(after, data[i - 1]);
    }
    // Four patch bytes act as four zero bytes fed from `before ^ patch`.
    uint32_t start = after;
    for (int k = 0; k < 4; ++k) {
        start = step_back(start, 0);
    }
    uint32_t patch = start ^ before;
    for (int k = 0; k < 4; ++k) {
        data[offset + k] = static_cast<uint8_t>(patch >> (8 * k));
    }
}

}  // namespace testing_support

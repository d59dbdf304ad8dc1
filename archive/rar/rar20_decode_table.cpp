#include "archive/rar/rar20_decode_table.h"

#include <algorithm>

namespace rar {

void build_decode_table(DecodeTable& table, const uint8_t* lengths, uint32_t count)
{
    count = std::min(count, MAX_TABLE_SYMBOLS);
    std::array<uint32_t, 16> length_count{};
    for (uint32_t s = 0; s < count; ++s) {
        ++length_count[lengths[s] & 15];
    }
    length_count[0] = 0;

    // `code` counts the code space used by lengths up to n, in units of 2^-(n+1); the limit is
    // that space as a left-aligned 16-bit value. Over-subscribed sets are clamped to 0xFFFF,
    // which keeps the limits non-decreasing as the search needs.
    table.limit[0] = 0;
    table.first_index[0] = 0;
    uint64_t code = 0;
    for (uint32_t n = 1; n <= MAX_CODE_LENGTH; ++n) {
        code = 2 * (code + length_count[n]);
        table.limit[n] = static_cast<uint32_t>(std::min<uint64_t>(code << (15 - n), 0xFFFF));
        table.first_index[n] = table.first_index[n - 1] + length_count[n - 1];
    }

    std::array<uint32_t, 16> fill_index = table.first_index;
    for (uint32_t s = 0; s < count; ++s) {
        uint32_t length = lengths[s] & 15;
        if (length != 0) {
            table.symbols[fill_index[length]++] = static_cast<uint16_t>(s);
        }
    }
    table.symbol_count = count;
}

}  // namespace rar

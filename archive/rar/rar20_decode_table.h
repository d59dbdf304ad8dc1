// Canonical Huffman decoding tables of the RAR 2.x decompressor.
//
// A table is built from one bit length per symbol (0 = the symbol has no code) and decodes by
// comparing the next 16 input bits with the fifteen left-aligned length limits (a binary
// search, four comparisons) and one lookup, instead of walking a code tree bit by bit.
//
// Damaged streams send over-subscribed or empty length sets. Such a table still decodes
// without leaving its arrays: every index at or beyond the alphabet size falls back to the
// table's first entry, and every entry of `symbols` always holds a symbol of the table's own
// alphabet (a rebuild overwrites only the entries it fills; the rest keep older values).
#pragma once

#include <array>
#include <cstdint>

#include "archive/rar/rar20_bit_input.h"

namespace rar {

constexpr uint32_t MAX_CODE_LENGTH = 15;
// The largest alphabet of the format (literals, lengths and control codes).
constexpr uint32_t MAX_TABLE_SYMBOLS = 298;

struct DecodeTable {
    uint32_t symbol_count = 0;                // alphabet size
    std::array<uint32_t, 16> limit{};         // limit[n]: codes of length <= n lie below it
    std::array<uint32_t, 16> first_index{};   // index in `symbols` of the first length-n code
    std::array<uint16_t, MAX_TABLE_SYMBOLS> symbols{};  // by code length, then by value
};

// Builds `table` from `count` bit lengths (count <= MAX_TABLE_SYMBOLS); only the low four bits
// of each length count.
void build_decode_table(DecodeTable& table, const uint8_t* lengths, uint32_t count);

// Decodes the next symbol from `input` and consumes its code (1 to 15 bits).
inline uint32_t decode_symbol(BitInput& input, const DecodeTable& table)
{
    uint32_t value = peek_bits16(input) & 0xFFFE;
    const std::array<uint32_t, 16>& limit = table.limit;
    uint32_t length;
    if (value < limit[8]) {
        if (value < limit[4]) {
            if (value < limit[2]) {
                length = value < limit[1] ? 1 : 2;
            } else {
                length = value < limit[3] ? 3 : 4;
            }
        } else if (value < limit[6]) {
            length = value < limit[5] ? 5 : 6;
        } else {
            length = value < limit[7] ? 7 : 8;
        }
    } else if (value < limit[12]) {
        if (value < limit[10]) {
            length = value < limit[9] ? 9 : 10;
        } else {
            length = value < limit[11] ? 11 : 12;
        }
    } else if (value < limit[14]) {
        length = value < limit[13] ? 13 : 14;
    } else {
        length = 15;
    }
    skip_bits(input, length);
    uint32_t index = table.first_index[length] + ((value - limit[length - 1]) >> (16 - length));
    if (index >= table.symbol_count) {
        index = 0;
    }
    return table.symbols[index];
}

}  // namespace rar

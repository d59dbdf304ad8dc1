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
// of each length count. With c[n] the number of symbols of length n:
//   limit[n] = (c[1] * 2^(15-1) + c[2] * 2^(15-2) + ... + c[n] * 2^(15-n)) * 2, at most 0xFFFF
//   first_index[n] = c[1] + ... + c[n-1]
// and `symbols` lists the symbols of length 1, then of length 2, ..., each in value order.
void build_decode_table(DecodeTable& table, const uint8_t* lengths, uint32_t count);

// Decodes the next symbol from `input` and consumes its code (1 to 15 bits).
//
// The code is canonical: codes are handed out in order of length, and within one length in
// order of symbol value, each code the one before it plus one (shifted left when the length
// grows). So all codes of length n, read as left-aligned 16-bit numbers, lie at or above
// limit[n - 1] and below limit[n]. Decoding, in order:
//   1. peek the next 16 bits as v (most significant first); the lowest bit is never needed,
//      as no code is longer than 15 bits;
//   2. the length n is the smallest with v < limit[n] (15 when none below 15 fits);
//   3. consume n bits;
//   4. the code is the ((v - limit[n - 1]) >> (16 - n))-th code of length n, so the symbol
//      is symbols[first_index[n] + that].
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

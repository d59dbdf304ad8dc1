// Bit input of the RAR 2.x decompressor: the packed data of one entry, read most significant
// bit first through an 8 KiB buffer that keeps 32 bytes of look-ahead across a refill.
//
// PackedSource hands out the packed bytes of one entry, either from an open archive
// (positioned at the entry's packed data) or from memory; it never gives more than the
// entry's remaining packed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_stream.h"
#include "platform/page_block.h"

namespace rar {

// Buffer layout: a refill moves the last RAR20_LOOKAHEAD bytes to the front and reads
// RAR20_REFILL_SIZE new bytes behind them.
constexpr uint32_t RAR20_IN_BUF_SIZE = 8192;
constexpr uint32_t RAR20_LOOKAHEAD = 32;
constexpr uint32_t RAR20_REFILL_SIZE = RAR20_IN_BUF_SIZE - RAR20_LOOKAHEAD;  // 8,160

// Refill thresholds: the reader refills once it has passed these positions. Each one leaves
// room for the most bits the following step can take (a whole LZ symbol with its extra bits
// is at most 51 bits; a table header with the 19 bit-length lengths 80 bits; one bit-length
// code with its repeat count 22 bits) plus the two bytes a 16-bit peek looks ahead, so no
// read ever leaves the buffer. All of them are at least RAR20_REFILL_SIZE, which the refill
// relies on.
constexpr uint32_t REFILL_BEFORE_SYMBOL = 8162;
constexpr uint32_t REFILL_BEFORE_TABLES = 8167;
constexpr uint32_t REFILL_BEFORE_LENGTH = 8187;

// How far the reader may run beyond the last byte the source delivered before an entry is
// judged used up: the three bytes a peek looks at. Valid data never takes the reader past
// its end, so this only ends damaged or truncated entries, which could otherwise go on (or
// loop) over stale buffer bytes.
constexpr int64_t RAR20_OVERRUN_ALLOWANCE = 3;

struct PackedSource {
    platform::FileStream* file = nullptr;  // when set, bytes come from here
    const uint8_t* memory = nullptr;       // otherwise from here
    uint64_t remaining = 0;                // packed bytes not yet handed out
};

// Copies up to `count` packed bytes to `dest`; answers how many. A short read from the file
// (a truncated archive) uses the source up.
size_t read_packed_source(PackedSource& source, uint8_t* dest, size_t count);

struct BitInput {
    platform::PageAlignedBytes in_buf = platform::PageAlignedBytes(RAR20_IN_BUF_SIZE);
    uint32_t in_pos = 0;   // byte position of the reader
    uint32_t bit_pos = 0;  // 0..7, from the most significant bit
    uint32_t in_end = 0;   // valid bytes in in_buf, as the trailing-table check sees it
    int64_t data_end = 0;  // buffer position just after the last byte the source delivered
    bool source_exhausted = false;
    PackedSource* source = nullptr;
};

// Starts a new entry: reads up to a whole buffer from `source`, reader at position 0. The
// bytes beyond what the source gave keep their older values.
void first_fill(BitInput& input, PackedSource& source);

// Keeps the last 32 bytes as look-ahead and reads the next 8,160 behind them. Only called
// once in_pos has passed one of the thresholds above.
void refill(BitInput& input);

// True once the reader has run more than RAR20_OVERRUN_ALLOWANCE bytes past the last byte
// the source delivered, after the source was used up.
inline bool input_overrun(const BitInput& input)
{
    return input.source_exhausted &&
           static_cast<int64_t>(input.in_pos) >= input.data_end + RAR20_OVERRUN_ALLOWANCE;
}

inline uint32_t peek_bits16(const BitInput& input)
{
    const uint8_t* p = input.in_buf.data() + input.in_pos;
    uint32_t bits = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    return (bits >> (8 - input.bit_pos)) & 0xFFFF;
}

inline void skip_bits(BitInput& input, uint32_t count)
{
    input.bit_pos += count;
    input.in_pos += input.bit_pos >> 3;
    input.bit_pos &= 7;
}

// Reads a `count`-bit value, count 0..16; a count of 0 reads nothing and gives 0.
inline uint32_t read_bits(BitInput& input, uint32_t count)
{
    if (count == 0) {
        return 0;
    }
    uint32_t value = peek_bits16(input) >> (16 - count);
    skip_bits(input, count);
    return value;
}

}  // namespace rar

// Test-only writer of RAR 2.x packed streams, symbol by symbol: the tests choose the code
// lengths and the symbols, the writer turns them into bits the way the format lays them out.
// Used to hand-make streams for the decoder tests and as the back end of the test archive
// writer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rar_test {

// Most significant bit first, like the decoder reads.
struct BitWriter {
    std::vector<uint8_t> bytes;
    uint64_t bit_count = 0;
};
void put_bits(BitWriter& writer, uint32_t value, uint32_t count);  // count 0..32

// A canonical prefix code: codes ordered by length, then by symbol value (as the decoder
// builds its tables). A length of 0 means the symbol has no code.
struct PrefixCode {
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> codes;
};
PrefixCode make_prefix_code(const std::vector<uint8_t>& lengths);
void put_symbol(BitWriter& writer, const PrefixCode& code, uint32_t symbol);

// Code lengths (at most `max_length`) for the given symbol frequencies: a Huffman code,
// flattened until it fits. Symbols with frequency 0 get no code; when fewer than two symbols
// are used, a second one is given a code too so that the code stays complete.
std::vector<uint8_t> lengths_for_frequencies(const std::vector<uint64_t>& frequencies, uint32_t max_length);

// The lengths of a complete code over `count` symbols in which all lengths differ by at most
// one (the flattest code there is).
std::vector<uint8_t> flat_lengths(uint32_t count);

constexpr uint32_t LZ_LITERALS = 298;
constexpr uint32_t LZ_DISTANCES = 48;
constexpr uint32_t LZ_REPEAT_LENGTHS = 28;
constexpr uint32_t AUDIO_ALPHABET = 257;

struct LzLengths {
    std::vector<uint8_t> literal = std::vector<uint8_t>(LZ_LITERALS);
    std::vector<uint8_t> distance = std::vector<uint8_t>(LZ_DISTANCES);
    std::vector<uint8_t> repeat_length = std::vector<uint8_t>(LZ_REPEAT_LENGTHS);
};
// Complete flat codes for all three LZ tables.
LzLengths flat_lz_lengths();

// How a table read codes its lengths.
struct TableStyle {
    bool keep_old_lengths = false;  // header bit 14: deltas against the previous lengths
    bool use_runs = true;           // codes 16..18 for runs (otherwise only deltas)
    // Bit lengths of the 19 bit-length codes; empty = chosen from the frequencies.
    std::vector<uint8_t> bit_length_lengths;
};

// The writer mirrors the decoder's view of the stream: the current tables, the previous
// lengths (base of the delta coding), the mode and the audio channel.
struct StreamWriter {
    BitWriter bits;
    std::array<uint8_t, 1028> prev_lengths{};
    bool audio_mode = false;
    uint32_t channel_count = 1;
    uint32_t current_channel = 0;
    PrefixCode literal;
    PrefixCode distance;
    PrefixCode repeat_length;
    std::array<PrefixCode, 4> audio;
    // The distance history, as the decoder keeps it.
    std::array<uint32_t, 4> recent_dist{};
    uint32_t recent_dist_count = 0;
    uint32_t prev_length = 0;
    uint32_t prev_dist = 0;
};

// Writes an LZ table read. `lengths` must describe codes for every symbol later written.
void write_lz_tables(StreamWriter& writer, const LzLengths& lengths, const TableStyle& style = {});
// Writes an audio table read for `channels.size()` channels (1..4) of 257 lengths each.
void write_audio_tables(StreamWriter& writer, const std::vector<std::vector<uint8_t>>& channels,
                        const TableStyle& style = {});

// A table read written code by code, for damaged or unusual tables: the header bits, the 19
// bit-length lengths and then each bit-length code with its extra bits. The writer's own
// tables and lengths are left alone; the test sets them to what the decoder should end with.
struct RawLengthCode {
    uint32_t code;        // 0..18
    uint32_t extra = 0;   // repeat count bits of 16..18
};
void write_raw_table_read(StreamWriter& writer, bool audio, uint32_t channels, bool keep_old_lengths,
                          const std::vector<uint8_t>& bit_length_lengths, const std::vector<RawLengthCode>& codes);

// LZ symbols. Lengths and distances are the real ones; the writer removes the length bonus
// of long distances and picks slots and extra bits.
void write_literal(StreamWriter& writer, uint8_t value);
void write_match(StreamWriter& writer, uint32_t length, uint32_t distance);          // 270..297
void write_repeat_last(StreamWriter& writer);                                        // 256
// `back` 1..4 picks the latest to fourth latest distance of the history.
void write_repeat_distance(StreamWriter& writer, uint32_t back, uint32_t length);    // 257..260
void write_short_match(StreamWriter& writer, uint32_t distance);                     // 261..268
void write_lz_table_change(StreamWriter& writer);                                    // 269

// Audio symbols on the current channel (0..255 a difference, 256 the table change).
void write_audio_symbol(StreamWriter& writer, uint32_t symbol);

// The stream so far, padded to whole bytes.
std::vector<uint8_t> finish_stream(const StreamWriter& writer);

// Slot helpers of the format (the decoder's tables, restated for the writer).
bool length_slot(uint32_t value, uint32_t& slot, uint32_t& extra, uint32_t& extra_bits);     // 0..255
bool distance_slot(uint32_t value, uint32_t& slot, uint32_t& extra, uint32_t& extra_bits);   // 0..0xFFFFF
bool short_slot(uint32_t value, uint32_t& slot, uint32_t& extra, uint32_t& extra_bits);      // 0..255

}  // namespace rar_test

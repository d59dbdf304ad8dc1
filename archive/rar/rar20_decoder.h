// RAR 2.x decompressor (unpack versions 20 and the 2.x stream format): an LZ77 decoder with a
// 1 MiB sliding window whose symbols use canonical Huffman codes that the stream transmits as
// delta- and run-length-coded bit lengths. At any table change the stream may switch to audio
// mode, where one to four interleaved channels of prediction errors are coded instead
// (rar20_audio.h).
//
// One Rar20Decoder serves one extraction. Entries are fed in archive order; a solid entry
// continues the window, tables, distance history and audio state of the entry before it, a
// non-solid entry starts afresh. Every entry's packed data starts on a byte boundary.
//
// Damaged data never makes the decoder read outside its input buffer, write outside the
// window or the output, or run without end: the output is bounded by the entry's unpacked
// size, and an entry ends once its packed data is used up (see RAR20_OVERRUN_ALLOWANCE).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/rar/rar20_audio.h"
#include "archive/rar/rar20_bit_input.h"
#include "archive/rar/rar20_decode_table.h"

namespace rar {

constexpr uint32_t RAR20_WINDOW_SIZE = 0x100000;
constexpr uint32_t RAR20_WINDOW_MASK = RAR20_WINDOW_SIZE - 1;

// Alphabets of the tables.
constexpr uint32_t LITERAL_SYMBOLS = 298;       // 256 literals, 256..269 control, 270.. lengths
constexpr uint32_t DISTANCE_SYMBOLS = 48;
constexpr uint32_t REPEAT_LENGTH_SYMBOLS = 28;
constexpr uint32_t BIT_LENGTH_SYMBOLS = 19;
constexpr uint32_t AUDIO_SYMBOLS = 257;         // 256 differences and the table change
constexpr uint32_t LZ_TABLE_SIZE = LITERAL_SYMBOLS + DISTANCE_SYMBOLS + REPEAT_LENGTH_SYMBOLS;
constexpr uint32_t MAX_TABLE_SIZE = RAR20_MAX_CHANNELS * AUDIO_SYMBOLS;  // 1,028

// The writer delivers pending output once it comes this close to undelivered bytes; more
// than the longest match (260 bytes), so no byte is overwritten before it is delivered.
constexpr uint32_t DELIVERY_MARGIN = 270;

struct Rar20Decoder {
    std::vector<uint8_t> window;  // RAR20_WINDOW_SIZE bytes once init_rar20_decoder succeeded
    uint32_t window_pos = 0;      // next position to write
    uint32_t flushed_pos = 0;     // first position not yet delivered

    BitInput input;

    DecodeTable literal_table;
    DecodeTable distance_table;
    DecodeTable repeat_length_table;
    DecodeTable bit_length_table;
    std::array<DecodeTable, RAR20_MAX_CHANNELS> audio_tables;
    std::array<uint8_t, MAX_TABLE_SIZE> prev_lengths{};  // base of the delta coding

    bool audio_mode = false;
    uint32_t channel_count = 1;    // 1..4
    uint32_t current_channel = 0;  // channel of the next audio byte

    std::array<uint32_t, 4> recent_dist{};  // ring of the last four match distances
    uint32_t recent_dist_count = 0;         // distances ever entered; next slot is count & 3
    uint32_t prev_dist = 0;
    uint32_t prev_length = 0;
    int64_t unpacked_remaining = 0;         // bytes still to produce, minus one

    AudioState audio;
};

// Where the wanted entry's bytes go: `data` holds the entry's unpacked size in bytes;
// `delivered` starts at 0 and counts the bytes written there.
struct Rar20Output {
    uint8_t* data = nullptr;
    uint64_t delivered = 0;
    // Set when decoding stopped because the bytes would have run past the unpacked size.
    // Only then does decoding with an output leave another state than decoding without one.
    bool cut_short = false;
};

// Allocates the window and puts the decoder into its starting state. Answers false when the
// window cannot be allocated.
bool init_rar20_decoder(Rar20Decoder& decoder);

// Puts an initialised decoder back into the state init_rar20_decoder leaves, keeping its
// window (zeroed, not allocated again): every field, tables and input buffer included, is
// as a new decoder's. Answers false, as init_rar20_decoder, when it has no window and
// one cannot be allocated.
bool restart_rar20_decoder(Rar20Decoder& decoder);

// Decodes one entry whose packed data `source` hands out. `solid` (file flag 0x10) carries the
// previous entry's state on; otherwise the decoder is reset and the entry starts with a table
// read. With `output` null the entry only builds up the window and the state (an entry before
// the wanted one in a solid chain). With an output, at most `unpacked_size` bytes are
// delivered: when the decoded data would run past that, the bytes not yet delivered are
// dropped and decoding stops, so `delivered` falls short.
// Answers true when the entry came out whole: exactly `unpacked_size` bytes produced (and
// delivered, with an output) without running past its packed data.
bool decode_entry(Rar20Decoder& decoder, PackedSource& source, uint64_t unpacked_size, bool solid,
                  Rar20Output* output);

// Counts since the program started: entries decoded and windows allocated. They let tests
// show that a scan of a solid chain decodes each member once and that the window is made
// once per run; nothing in the program depends on them. Test seams: only test builds
// (ZARN_TEST_SEAMS) count and define them, never the shipped program.
uint64_t rar20_entries_decoded();
uint64_t rar20_windows_made();

}  // namespace rar

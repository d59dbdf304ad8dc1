#include "archive/rar/rar20_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace rar {

namespace {

// Base values and extra-bit counts of the length, distance and short-distance slots; each
// base is the previous one plus 2^bits of the previous slot.
constexpr std::array<uint32_t, 28> LENGTH_BASE = {0,  1,  2,  3,  4,  5,  6,   7,   8,   10,
                                                  12, 14, 16, 20, 24, 28, 32,  40,  48,  56,
                                                  64, 80, 96, 112, 128, 160, 192, 224};
constexpr std::array<uint8_t, 28> LENGTH_BITS = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr std::array<uint32_t, 48> DISTANCE_BASE = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
constexpr std::array<uint8_t, 48> DISTANCE_BITS = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,
                                                   5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
                                                   11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16,
                                                   16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
constexpr std::array<uint32_t, 8> SHORT_BASE = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::array<uint8_t, 8> SHORT_BITS = {2, 2, 3, 4, 5, 6, 6, 6};

// Control codes of the literal table.
constexpr uint32_t REPEAT_LAST_MATCH = 256;
constexpr uint32_t FIRST_REPEAT_DISTANCE = 257;  // 257..260: the latest to fourth latest distance
constexpr uint32_t FIRST_SHORT_MATCH = 261;      // 261..268: length 2, short distance
constexpr uint32_t LZ_TABLE_CHANGE = 269;
constexpr uint32_t FIRST_LENGTH_SLOT = 270;
constexpr uint32_t AUDIO_TABLE_CHANGE = 256;

// Bit-length codes of a table read.
constexpr uint32_t REPEAT_PREVIOUS_LENGTH = 16;  // 3..6 times
constexpr uint32_t SHORT_ZERO_RUN = 17;          // 3..10 zeros

// Distances from which a match is one byte longer than its length code says.
constexpr uint32_t LONG_DISTANCE_1 = 0x2000;
constexpr uint32_t LONG_DISTANCE_2 = 0x40000;
constexpr uint32_t REPEAT_BONUS_DISTANCE = 0x101;

// Header bits of a table read.
constexpr uint32_t TABLE_AUDIO_FLAG = 0x8000;
constexpr uint32_t TABLE_KEEP_LENGTHS_FLAG = 0x4000;

// Per-entry delivery state: the wanted entry's output (or none) and its bound.
struct Delivery {
    Rar20Output* output = nullptr;
    uint64_t unpacked_size = 0;
};

void reset_decoder(Rar20Decoder& d)
{
    d.current_channel = 0;
    d.audio = AudioState{};
    d.recent_dist.fill(0);
    d.prev_lengths.fill(0);
    d.recent_dist_count = 0;
    d.prev_dist = 0;
    d.prev_length = 0;
    d.window_pos = 0;
    d.flushed_pos = 0;
    // One memset, not a loop over the bytes: every non-solid entry clears the whole 1 MiB,
    // and a build with sanitizers or coverage checks a loop byte by byte.
    std::memset(d.window.data(), 0, d.window.size());
}

// Reads a new set of code tables. Lengths are deltas against the previous ones unless the
// header says to start from zero; positions beyond this read's table size keep the values
// they had, which matters when a later read keeps the lengths after the size grew.
//
// Format of a table read, bits taken most significant first:
//   1 bit    1 = audio tables follow, 0 = LZ tables
//   1 bit    1 = each new length is added (mod 16) to the previous one at its position;
//            0 = the previous lengths count as zero
//   2 bits   audio only: number of channels minus one (1 to 4 channels)
//   19 x 4   bits: the code length of each bit-length symbol 0..18, in symbol order
//            (0 = the symbol has no code); they make the bit-length code
//   then, coded with the bit-length code, one length per symbol of the tables that follow,
//   in order: LZ = 298 literal/length, 48 distance, 28 repeat-length symbols (374 in all);
//   audio = 257 symbols per channel, channel 0 first. Each bit-length symbol means:
//     0..15  this position's length is (previous length + symbol) mod 16
//     16     2 more bits r: the length just decoded, again r + 3 times (3..6)
//     17     3 more bits r: r + 3 zero lengths (3..10)
//     18     7 more bits r: r + 11 zero lengths (11..138)
//   A run that would pass the last position stops there.
// Each table is then built from its lengths as a canonical code (rar20_decode_table.h).
void read_tables(Rar20Decoder& d)
{
    BitInput& in = d.input;
    if (in.in_pos > REFILL_BEFORE_TABLES) {
        refill(in);
    }
    uint32_t header = peek_bits16(in);
    d.audio_mode = (header & TABLE_AUDIO_FLAG) != 0;
    if ((header & TABLE_KEEP_LENGTHS_FLAG) == 0) {
        d.prev_lengths.fill(0);
    }
    skip_bits(in, 2);

    uint32_t table_size = LZ_TABLE_SIZE;
    if (d.audio_mode) {
        d.channel_count = ((header >> 12) & 3) + 1;
        if (d.current_channel >= d.channel_count) {
            d.current_channel = 0;
        }
        skip_bits(in, 2);
        table_size = d.channel_count * AUDIO_SYMBOLS;
    }

    std::array<uint8_t, BIT_LENGTH_SYMBOLS> bit_lengths{};
    for (uint8_t& length : bit_lengths) {
        length = static_cast<uint8_t>(read_bits(in, 4));
    }
    build_decode_table(d.bit_length_table, bit_lengths.data(), BIT_LENGTH_SYMBOLS);

    // The new lengths replace the old ones in place: a delta only looks at its own old
    // position, and a repeat only at the new length just before it (0 at the first position).
    std::array<uint8_t, MAX_TABLE_SIZE>& lengths = d.prev_lengths;
    uint32_t i = 0;
    while (i < table_size) {
        if (in.in_pos > REFILL_BEFORE_LENGTH) {
            refill(in);
        }
        uint32_t code = decode_symbol(in, d.bit_length_table);
        if (code < REPEAT_PREVIOUS_LENGTH) {
            lengths[i] = static_cast<uint8_t>((lengths[i] + code) & 15);
            ++i;
            continue;
        }
        uint32_t run;
        uint8_t value = 0;
        if (code == REPEAT_PREVIOUS_LENGTH) {
            run = read_bits(in, 2) + 3;
            value = i > 0 ? lengths[i - 1] : 0;
        } else if (code == SHORT_ZERO_RUN) {
            run = read_bits(in, 3) + 3;
        } else {
            run = read_bits(in, 7) + 11;
        }
        uint32_t end = std::min(i + run, table_size);
        std::fill(lengths.begin() + i, lengths.begin() + end, value);
        i = end;
    }

    if (d.audio_mode) {
        for (uint32_t c = 0; c < d.channel_count; ++c) {
            build_decode_table(d.audio_tables[c], lengths.data() + c * AUDIO_SYMBOLS, AUDIO_SYMBOLS);
        }
    } else {
        build_decode_table(d.literal_table, lengths.data(), LITERAL_SYMBOLS);
        build_decode_table(d.distance_table, lengths.data() + LITERAL_SYMBOLS, DISTANCE_SYMBOLS);
        build_decode_table(d.repeat_length_table, lengths.data() + LITERAL_SYMBOLS + DISTANCE_SYMBOLS,
                           REPEAT_LENGTH_SYMBOLS);
    }
}

// Hands the bytes written since the last delivery to the output, in ring order. Bytes that
// would not fit within the unpacked size are dropped and end the entry instead.
void deliver(Rar20Decoder& d, Delivery& delivery)
{
    uint32_t pending = (d.window_pos - d.flushed_pos) & RAR20_WINDOW_MASK;
    Rar20Output* output = delivery.output;
    if (output != nullptr && pending != 0) {
        if (output->delivered + pending > delivery.unpacked_size) {
            d.unpacked_remaining = -1;
            output->cut_short = true;
        } else {
            uint8_t* dest = output->data + output->delivered;
            uint32_t first = std::min(pending, RAR20_WINDOW_SIZE - d.flushed_pos);
            std::memcpy(dest, d.window.data() + d.flushed_pos, first);
            std::memcpy(dest + first, d.window.data(), pending - first);
            output->delivered += pending;
        }
    }
    d.flushed_pos = d.window_pos;
}

void copy_match(Rar20Decoder& d, uint32_t length, uint32_t distance)
{
    d.recent_dist[d.recent_dist_count & 3] = distance;
    ++d.recent_dist_count;
    d.prev_dist = distance;
    d.prev_length = length;
    d.unpacked_remaining -= length;

    uint8_t* window = d.window.data();
    uint32_t dest = d.window_pos;
    uint32_t src = (dest - distance) & RAR20_WINDOW_MASK;
    if (dest + length <= RAR20_WINDOW_SIZE && src + length <= RAR20_WINDOW_SIZE) {
        // Forward byte by byte: a distance shorter than the length repeats the last bytes.
        for (uint32_t i = 0; i < length; ++i) {
            window[dest + i] = window[src + i];
        }
        d.window_pos = (dest + length) & RAR20_WINDOW_MASK;
        return;
    }
    for (uint32_t i = 0; i < length; ++i) {
        window[dest] = window[src];
        dest = (dest + 1) & RAR20_WINDOW_MASK;
        src = (src + 1) & RAR20_WINDOW_MASK;
    }
    d.window_pos = dest;
}

void put_byte(Rar20Decoder& d, uint8_t value)
{
    d.window[d.window_pos] = value;
    d.window_pos = (d.window_pos + 1) & RAR20_WINDOW_MASK;
    --d.unpacked_remaining;
}

// Audio mode: one symbol of the current channel's table, the channels taking turns byte by
// byte (0, 1, .., channels - 1, 0, ..):
//   0..255  the difference between the predicted byte and the real one (rar20_audio.h)
//   256     a table read follows
void decode_audio_symbol(Rar20Decoder& d)
{
    uint32_t symbol = decode_symbol(d.input, d.audio_tables[d.current_channel]);
    if (symbol == AUDIO_TABLE_CHANGE) {
        read_tables(d);
        return;
    }
    put_byte(d, predict_audio_byte(d.audio.channels[d.current_channel], d.audio.cross_delta, symbol));
    if (++d.current_channel >= d.channel_count) {
        d.current_channel = 0;
    }
}

// LZ mode: one symbol of the literal/length table, then the fields that symbol calls for,
// in this order:
//   0..255    a literal byte
//   256       the last match again: same length, same distance
//   257..260  the distance used 1..4 matches ago; then a repeat-length symbol k and
//             LENGTH_BITS[k] bits e: length = LENGTH_BASE[k] + 2 + e, plus one each for a
//             distance of at least 0x101, 0x2000 and 0x40000
//   261..268  a match of length 2; slot k = symbol - 261 and SHORT_BITS[k] bits e:
//             distance = SHORT_BASE[k] + 1 + e
//   269       a table read follows
//   270..297  slot k = symbol - 270 and LENGTH_BITS[k] bits e: length = LENGTH_BASE[k] + 3 + e;
//             then a distance symbol j and DISTANCE_BITS[j] bits f:
//             distance = DISTANCE_BASE[j] + 1 + f; the length grows by one each for a distance
//             of at least 0x2000 and 0x40000
// Every match (symbols 256..268 and 270..297) enters its distance into the ring of the last
// four and becomes the last match.
void decode_lz_symbol(Rar20Decoder& d)
{
    BitInput& in = d.input;
    uint32_t symbol = decode_symbol(in, d.literal_table);
    if (symbol < 256) {
        put_byte(d, static_cast<uint8_t>(symbol));
    } else if (symbol >= FIRST_LENGTH_SLOT) {
        uint32_t slot = symbol - FIRST_LENGTH_SLOT;
        uint32_t length = LENGTH_BASE[slot] + 3 + read_bits(in, LENGTH_BITS[slot]);
        uint32_t distance_slot = decode_symbol(in, d.distance_table);
        uint32_t distance = DISTANCE_BASE[distance_slot] + 1 + read_bits(in, DISTANCE_BITS[distance_slot]);
        length += (distance >= LONG_DISTANCE_1 ? 1 : 0) + (distance >= LONG_DISTANCE_2 ? 1 : 0);
        copy_match(d, length, distance);
    } else if (symbol == LZ_TABLE_CHANGE) {
        read_tables(d);
    } else if (symbol == REPEAT_LAST_MATCH) {
        copy_match(d, d.prev_length, d.prev_dist);
    } else if (symbol < FIRST_SHORT_MATCH) {
        uint32_t back = symbol - FIRST_REPEAT_DISTANCE + 1;  // 1 = the latest distance
        uint32_t distance = d.recent_dist[(d.recent_dist_count - back) & 3];
        uint32_t slot = decode_symbol(in, d.repeat_length_table);
        uint32_t length = LENGTH_BASE[slot] + 2 + read_bits(in, LENGTH_BITS[slot]);
        length += (distance >= REPEAT_BONUS_DISTANCE ? 1 : 0) + (distance >= LONG_DISTANCE_1 ? 1 : 0) +
                  (distance >= LONG_DISTANCE_2 ? 1 : 0);
        copy_match(d, length, distance);
    } else {
        uint32_t slot = symbol - FIRST_SHORT_MATCH;
        uint32_t distance = SHORT_BASE[slot] + 1 + read_bits(in, SHORT_BITS[slot]);
        copy_match(d, 2, distance);
    }
}


uint64_t entries_decoded = 0;
uint64_t windows_made = 0;

}  // namespace

uint64_t rar20_entries_decoded() { return entries_decoded; }
uint64_t rar20_windows_made() { return windows_made; }

bool init_rar20_decoder(Rar20Decoder& decoder)
{
    ++windows_made;
    try {
        decoder.window.assign(RAR20_WINDOW_SIZE, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    reset_decoder(decoder);
    return true;
}

bool restart_rar20_decoder(Rar20Decoder& decoder)
{
    std::vector<uint8_t> window = std::move(decoder.window);
    decoder = Rar20Decoder{};
    if (window.size() != RAR20_WINDOW_SIZE) {
        return init_rar20_decoder(decoder);
    }
    decoder.window = std::move(window);
    reset_decoder(decoder);  // zeroes the window
    return true;
}

bool decode_entry(Rar20Decoder& d, PackedSource& source, uint64_t unpacked_size, bool solid,
                  Rar20Output* output)
{
    if (d.window.size() != RAR20_WINDOW_SIZE) {
        return false;
    }
    ++entries_decoded;
    Delivery delivery{output, unpacked_size};
    if (!solid) {
        reset_decoder(d);
    }
    first_fill(d.input, source);
    if (!solid) {
        read_tables(d);
    }

    BitInput& in = d.input;
    bool overrun = false;
    d.unpacked_remaining = static_cast<int64_t>(unpacked_size) - 1;
    while (d.unpacked_remaining >= 0) {
        if (in.in_pos > REFILL_BEFORE_SYMBOL) {
            refill(in);
        }
        if (input_overrun(in)) {
            overrun = true;
            break;
        }
        if (d.flushed_pos != d.window_pos &&
            ((d.flushed_pos - d.window_pos) & RAR20_WINDOW_MASK) < DELIVERY_MARGIN) {
            deliver(d, delivery);
        }
        if (d.audio_mode) {
            decode_audio_symbol(d);
        } else {
            decode_lz_symbol(d);
        }
    }

    // A table change may follow an entry's last byte so that the next solid entry starts
    // with new tables. The loop can end right after a table read when a delivery overflowed,
    // so the reader may need a refill before it decodes again (judged after the check, which
    // looks at the buffer as it was).
    if (in.in_end >= in.in_pos + 5) {
        if (in.in_pos > REFILL_BEFORE_SYMBOL) {
            refill(in);
        }
        uint32_t symbol = decode_symbol(in, d.audio_mode ? d.audio_tables[d.current_channel] : d.literal_table);
        if (symbol == (d.audio_mode ? AUDIO_TABLE_CHANGE : LZ_TABLE_CHANGE)) {
            read_tables(d);
        }
    }
    int64_t produced_end = d.unpacked_remaining;
    deliver(d, delivery);
    if (overrun || produced_end != -1) {
        return false;
    }
    return output == nullptr || output->delivered == unpacked_size;
}

}  // namespace rar

/*
 * Encodes LZ and audio symbols into a bit stream and tracks the state a decoder would hold at the
 * same point. A table read comes first: its code lengths are sent as deltas and runs under a
 * 19-symbol code of their own, and the same lengths become the prefix codes for the symbols after
 * it. The match writers split a value into a slot and extra bits, send the slot's code and then
 * the extra bits. They also update the distance history that the repeat writers read back, so
 * calls must come in stream order.
 */
#include "archive/rar/rar_stream_writer.h"

#include <algorithm>
#include <queue>
#include <stdexcept>

namespace rar_test {

namespace {

// Slot s covers 2^LENGTH_BITS[s] values from LENGTH_BASE[s] on, and the next slot starts right
// after. The last one ends at 224 + 31 = 255.
constexpr std::array<uint32_t, 28> LENGTH_BASE = {0,  1,  2,  3,  4,  5,  6,   7,   8,   10,
                                                  12, 14, 16, 20, 24, 28, 32,  40,  48,  56,
                                                  64, 80, 96, 112, 128, 160, 192, 224};
constexpr std::array<uint32_t, 28> LENGTH_BITS = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                  2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
// Works like the length slots, but for a distance less one; the last slot ends at 192 + 63 = 255.
constexpr std::array<uint32_t, 8> SHORT_BASE = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::array<uint32_t, 8> SHORT_BITS = {2, 2, 3, 4, 5, 6, 6, 6};

// Slots 0 to 3 hold a single value, then two slots share each width from 1 to 15 bits, and slots
// from 34 on stay at 16. Slot 7 has (7 - 2) / 2 = 2 bits.
uint32_t distance_bits(uint32_t slot) { return slot < 4 ? 0 : slot < 34 ? (slot - 2) / 2 : 16; }

// Adds up the widths of the slots below, which keeps the ranges adjacent: slot 6 starts at 1 + 1 +
// 1 + 1 + 2 + 2 = 8.
uint32_t distance_base(uint32_t slot)
{
    uint32_t base = 0;
    for (uint32_t s = 0; s < slot; ++s) {
        base += 1u << distance_bits(s);
    }
    return base;
}

void require(bool condition, const char* what)
{
    if (!condition) {
        throw std::invalid_argument(what);
    }
}

// Codes of one table read: runs of zeros (17, 18), runs of the previous length (16) and
// deltas (0..15) against the old lengths.
struct LengthCode {
    uint32_t code;
    uint32_t extra;
    uint32_t extra_bits;
};

// Takes the longest run a code can hold and measures again from there, so 140 zeros become one
// code 18 for 138 of them and two single deltas. `old` is read only for deltas; run codes stand
// for the new lengths directly.
std::vector<LengthCode> code_lengths(const std::vector<uint8_t>& fresh, const std::array<uint8_t, 1028>& old,
                                     bool use_runs)
{
    std::vector<LengthCode> out;
    size_t i = 0;
    while (i < fresh.size()) {
        size_t run = 1;
        while (i + run < fresh.size() && fresh[i + run] == fresh[i]) {
            ++run;
        }
        if (use_runs && fresh[i] == 0 && run >= 11) {
            size_t n = std::min<size_t>(run, 138);
            out.push_back({18, static_cast<uint32_t>(n - 11), 7});
            i += n;
        } else if (use_runs && fresh[i] == 0 && run >= 3) {
            size_t n = std::min<size_t>(run, 10);
            out.push_back({17, static_cast<uint32_t>(n - 3), 3});
            i += n;
        } else if (use_runs && i > 0 && fresh[i] == fresh[i - 1] && run >= 3) {
            // Code 16 repeats the length before it, so a nonzero run needs its first length sent
            // on its own. Five equal lengths at the start give one delta, then code 16 with extra
            // 4 - 3 = 1.
            size_t n = std::min<size_t>(run, 6);
            out.push_back({16, static_cast<uint32_t>(n - 3), 2});
            i += n;
        } else {
            // The difference is taken modulo 16, so a drop needs no sign: old 5 and new 3 give 14,
            // and 5 + 14 modulo 16 is 3 again.
            out.push_back({static_cast<uint32_t>((fresh[i] - old[i]) & 15), 0, 0});
            ++i;
        }
    }
    return out;
}

// Bits go out before all checks are done, so after an exception the stream holds part of a table
// and the writer should be dropped.
void write_table_read(StreamWriter& w, const std::vector<uint8_t>& fresh, bool audio, uint32_t channels,
                      const TableStyle& style)
{
    put_bits(w.bits, audio ? 1 : 0, 1);
    put_bits(w.bits, style.keep_old_lengths ? 1 : 0, 1);
    if (audio) {
        put_bits(w.bits, channels - 1, 2);
    }
    // Must come before code_lengths: against zeros, each delta is the new length itself.
    if (!style.keep_old_lengths) {
        w.prev_lengths.fill(0);
    }
    std::vector<LengthCode> codes = code_lengths(fresh, w.prev_lengths, style.use_runs);
    std::vector<uint8_t> bit_lengths = style.bit_length_lengths;
    // Counting the codes really emitted gives each of them a length, and the limit of 15 is the
    // most a 4-bit field holds. With lengths from the style, an emitted code whose length is 0
    // makes put_symbol throw.
    if (bit_lengths.empty()) {
        std::vector<uint64_t> frequencies(19);
        for (const LengthCode& c : codes) {
            ++frequencies[c.code];
        }
        bit_lengths = lengths_for_frequencies(frequencies, 15);
    }
    require(bit_lengths.size() == 19, "19 bit-length lengths");
    for (uint8_t length : bit_lengths) {
        put_bits(w.bits, length, 4);
    }
    PrefixCode bit_length_code = make_prefix_code(bit_lengths);
    for (const LengthCode& c : codes) {
        put_symbol(w.bits, bit_length_code, c.code);
        put_bits(w.bits, c.extra, c.extra_bits);
    }
    // Replaces only the first fresh.size() entries. An LZ table has 298 + 48 + 28 = 374 lengths,
    // so entries from 374 on can still hold those of an earlier audio table, and a later read that
    // keeps old lengths builds on them.
    std::copy(fresh.begin(), fresh.end(), w.prev_lengths.begin());

    w.audio_mode = audio;
    if (audio) {
        w.channel_count = channels;
        // The position carries over if that channel still exists: going from 4 channels to 2,
        // channel 3 restarts at 0 while channel 1 stays.
        if (w.current_channel >= channels) {
            w.current_channel = 0;
        }
    }
}

// The history is a ring of four indexed by the running count, so a fifth distance overwrites the
// first. The index stays right even when the count wraps, as 2^32 is a multiple of 4.
void remember_match(StreamWriter& w, uint32_t length, uint32_t distance)
{
    w.recent_dist[w.recent_dist_count & 3] = distance;
    ++w.recent_dist_count;
    w.prev_length = length;
    w.prev_dist = distance;
}

}  // namespace

// Sends the low `count` bits, highest first, and ignores the bits above them. On an empty writer,
// value 5 with count 3 gives the byte 10100000.
void put_bits(BitWriter& writer, uint32_t value, uint32_t count)
{
    for (uint32_t i = count; i-- > 0;) {
        // bit_count tells how much of the last byte is used, so it must grow in step with the
        // bytes. New bytes start as zero, which also makes the final padding zero bits.
        if (writer.bit_count % 8 == 0) {
            writer.bytes.push_back(0);
        }
        if ((value >> i) & 1) {
            writer.bytes.back() |= static_cast<uint8_t>(0x80 >> (writer.bit_count % 8));
        }
        ++writer.bit_count;
    }
}

// Finds the first code of each length, then hands codes out in symbol order. Lengths {2, 1, 0, 2}
// give symbol 1 the code 0, symbol 0 the code 10 and symbol 3 the code 11. Lengths must not exceed
// 16, the last index of the arrays.
PrefixCode make_prefix_code(const std::vector<uint8_t>& lengths)
{
    PrefixCode code;
    code.lengths = lengths;
    code.codes.assign(lengths.size(), 0);
    std::array<uint32_t, 17> count{};
    for (uint8_t length : lengths) {
        ++count[length];
    }
    // Symbols without a code take no code space; if counted, they would shift the first codes.
    count[0] = 0;
    std::array<uint32_t, 17> next{};
    for (uint32_t n = 1; n <= 16; ++n) {
        next[n] = (next[n - 1] + count[n - 1]) << 1;
    }
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0) {
            code.codes[s] = next[lengths[s]]++;
        }
    }
    return code;
}

void put_symbol(BitWriter& writer, const PrefixCode& code, uint32_t symbol)
{
    require(symbol < code.lengths.size() && code.lengths[symbol] != 0, "symbol without a code");
    put_bits(writer, code.codes[symbol], code.lengths[symbol]);
}

// Reads each length as the depth of a leaf in a Huffman tree and starts over with evened-out
// frequencies while one is too long. `frequencies` must not be empty, and the used symbols must
// number at most 2^max_length, or no tree can fit.
std::vector<uint8_t> lengths_for_frequencies(const std::vector<uint64_t>& frequencies, uint32_t max_length)
{
    std::vector<uint64_t> freq = frequencies;
    size_t used = static_cast<size_t>(std::count_if(freq.begin(), freq.end(), [](uint64_t f) { return f != 0; }));
    // The lowest unused symbols are filled in: {0, 0, 7} becomes {1, 0, 7}, and both used symbols
    // get length 1.
    for (size_t s = 0; used < 2 && s < freq.size(); ++s) {
        if (freq[s] == 0) {
            freq[s] = 1;
            ++used;
        }
    }
    std::vector<uint8_t> lengths(freq.size(), 0);
    for (;;) {
        // Huffman tree over the used symbols; nodes >= freq.size() are inner nodes.
        using Node = std::pair<uint64_t, size_t>;
        // Equal weights are ordered by node index, so the same frequencies give the same lengths
        // each time.
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        std::vector<size_t> parent(freq.size(), 0);
        for (size_t s = 0; s < freq.size(); ++s) {
            if (freq[s] != 0) {
                queue.push({freq[s], s});
            }
        }
        while (queue.size() > 1) {
            Node a = queue.top();
            queue.pop();
            Node b = queue.top();
            queue.pop();
            size_t inner = parent.size();
            parent.push_back(0);
            parent[a.second] = inner;
            parent[b.second] = inner;
            queue.push({a.first + b.first, inner});
        }
        size_t root = queue.top().second;
        uint32_t longest = 0;
        for (size_t s = 0; s < freq.size(); ++s) {
            lengths[s] = 0;
            if (freq[s] == 0) {
                continue;
            }
            uint32_t depth = 0;
            for (size_t n = s; n != root; n = parent[n]) {
                ++depth;
            }
            lengths[s] = static_cast<uint8_t>(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= max_length) {
            return lengths;
        }
        for (uint64_t& f : freq) {
            if (f != 0) {
                // Halving narrows the spread, and the + 1 keeps a used symbol from reaching 0 and
                // losing its code: 100 and 1 become 51 and 1.
                f = f / 2 + 1;
            }
        }
    }
}

std::vector<uint8_t> flat_lengths(uint32_t count)
{
    if (count <= 1) {
        return std::vector<uint8_t>(count, 1);
    }
    uint32_t k = 0;
    while ((2u << k) <= count) {
        ++k;
    }
    // For 28 symbols k is 4, so 32 - 28 = 4 codes get length 4 and 24 get length 5, and 4/16 +
    // 24/32 fills the code exactly. For a power of two all lengths are k.
    uint32_t shorter = (2u << k) - count;  // codes of length k; the rest get k + 1
    std::vector<uint8_t> lengths(count, static_cast<uint8_t>(k + 1));
    std::fill(lengths.begin(), lengths.begin() + shorter, static_cast<uint8_t>(k));
    return lengths;
}

LzLengths flat_lz_lengths()
{
    LzLengths lengths;
    lengths.literal = flat_lengths(LZ_LITERALS);
    lengths.distance = flat_lengths(LZ_DISTANCES);
    lengths.repeat_length = flat_lengths(LZ_REPEAT_LENGTHS);
    return lengths;
}

// The three lists are sent as one sequence, so a run may cross from one into the next. The
// writer's codes change only once the read is written.
void write_lz_tables(StreamWriter& writer, const LzLengths& lengths, const TableStyle& style)
{
    require(lengths.literal.size() == LZ_LITERALS && lengths.distance.size() == LZ_DISTANCES &&
                lengths.repeat_length.size() == LZ_REPEAT_LENGTHS,
            "LZ table sizes");
    std::vector<uint8_t> fresh = lengths.literal;
    fresh.insert(fresh.end(), lengths.distance.begin(), lengths.distance.end());
    fresh.insert(fresh.end(), lengths.repeat_length.begin(), lengths.repeat_length.end());
    write_table_read(writer, fresh, false, 1, style);
    writer.literal = make_prefix_code(lengths.literal);
    writer.distance = make_prefix_code(lengths.distance);
    writer.repeat_length = make_prefix_code(lengths.repeat_length);
}

// All channels form one sequence of up to 4 * 257 = 1028 lengths, the full size of prev_lengths.
void write_audio_tables(StreamWriter& writer, const std::vector<std::vector<uint8_t>>& channels,
                        const TableStyle& style)
{
    require(!channels.empty() && channels.size() <= 4, "1 to 4 channels");
    std::vector<uint8_t> fresh;
    for (const std::vector<uint8_t>& lengths : channels) {
        require(lengths.size() == AUDIO_ALPHABET, "257 audio lengths");
        fresh.insert(fresh.end(), lengths.begin(), lengths.end());
    }
    write_table_read(writer, fresh, true, static_cast<uint32_t>(channels.size()), style);
    for (size_t c = 0; c < channels.size(); ++c) {
        writer.audio[c] = make_prefix_code(channels[c]);
    }
}

// Searches from the top for the first base not above the value: 11 gives slot 9 (base 10) with
// extra 1 in 1 bit. Past the last slot the extra no longer fits, so 256 returns false although the
// outputs are set.
bool length_slot(uint32_t value, uint32_t& slot, uint32_t& extra, uint32_t& extra_bits)
{
    for (uint32_t s = 28; s-- > 0;) {
        if (value >= LENGTH_BASE[s]) {
            slot = s;
            extra = value - LENGTH_BASE[s];
            extra_bits = LENGTH_BITS[s];
            return extra < (1u << extra_bits);
        }
    }
    return false;
}

// The same search over 48 slots; the last starts at 0xF0000 and has 16 bits, so 0xFFFFF is the
// largest value accepted.
bool distance_slot(uint32_t value, uint32_t& slot, uint32_t& extra, uint32_t& extra_bits)
{
    for (uint32_t s = 48; s-- > 0;) {
        uint32_t base = distance_base(s);
        if (value >= base) {
            slot = s;
            extra = value - base;
            extra_bits = distance_bits(s);
            return extra < (1u << extra_bits);
        }
    }
    return false;
}

bool short_slot(uint32_t value, uint32_t& slot, uint32_t& extra, uint32_t& extra_bits)
{
    for (uint32_t s = 8; s-- > 0;) {
        if (value >= SHORT_BASE[s]) {
            slot = s;
            extra = value - SHORT_BASE[s];
            extra_bits = SHORT_BITS[s];
            return extra < (1u << extra_bits);
        }
    }
    return false;
}

// `channels` must be 1 to 4, since only the low two bits of channels - 1 are sent.
void write_raw_table_read(StreamWriter& writer, bool audio, uint32_t channels, bool keep_old_lengths,
                          const std::vector<uint8_t>& bit_length_lengths, const std::vector<RawLengthCode>& codes)
{
    require(bit_length_lengths.size() == 19, "19 bit-length lengths");
    put_bits(writer.bits, audio ? 1 : 0, 1);
    put_bits(writer.bits, keep_old_lengths ? 1 : 0, 1);
    if (audio) {
        put_bits(writer.bits, channels - 1, 2);
    }
    for (uint8_t length : bit_length_lengths) {
        put_bits(writer.bits, length, 4);
    }
    PrefixCode code = make_prefix_code(bit_length_lengths);
    for (const RawLengthCode& c : codes) {
        put_symbol(writer.bits, code, c.code);
        // The width follows from the code alone, so an extra given with codes 0 to 15 is dropped.
        put_bits(writer.bits, c.extra, c.code == 16 ? 2 : c.code == 17 ? 3 : c.code == 18 ? 7 : 0);
    }
}

void write_literal(StreamWriter& writer, uint8_t value) { put_symbol(writer.bits, writer.literal, value); }

// Far distances raise the minimum length, so the bonus is taken off before the slot is chosen.
// Length 10 at distance 0x2000 has bonus 1 and sends 10 - 1 - 3 = 6 as symbol 276, then distance
// 0x1FFF as slot 25 with extra 2047 in 11 bits. The bonus tests the real distance, while the slot
// uses the distance less one.
void write_match(StreamWriter& writer, uint32_t length, uint32_t distance)
{
    uint32_t bonus = (distance >= 0x2000 ? 1 : 0) + (distance >= 0x40000 ? 1 : 0);
    require(length >= 3 + bonus && distance >= 1, "match too short");
    uint32_t slot = 0, extra = 0, bits = 0;
    require(length_slot(length - bonus - 3, slot, extra, bits), "match too long");
    uint32_t dslot = 0, dextra = 0, dbits = 0;
    require(distance_slot(distance - 1, dslot, dextra, dbits), "distance too far");
    put_symbol(writer.bits, writer.literal, 270 + slot);
    put_bits(writer.bits, extra, bits);
    put_symbol(writer.bits, writer.distance, dslot);
    put_bits(writer.bits, dextra, dbits);
    remember_match(writer, length, distance);
}

// The repeated distance enters the history again, so after one match and this call, `back` 1 and 2
// both name the same distance.
void write_repeat_last(StreamWriter& writer)
{
    put_symbol(writer.bits, writer.literal, 256);
    remember_match(writer, writer.prev_length, writer.prev_dist);
}

void write_repeat_distance(StreamWriter& writer, uint32_t back, uint32_t length)
{
    require(back >= 1 && back <= 4, "back 1..4");
    // With a count of 6, `back` 1 reads index 5 & 3 = 1, the newest entry. The subtraction may
    // wrap below zero and still land on the right slot, which holds 0 until a match has filled it.
    uint32_t distance = writer.recent_dist[(writer.recent_dist_count - back) & 3];
    // Has one step more than write_match, at 0x101, just past the 256 that write_short_match can
    // reach with length 2.
    uint32_t bonus = (distance >= 0x101 ? 1 : 0) + (distance >= 0x2000 ? 1 : 0) + (distance >= 0x40000 ? 1 : 0);
    require(length >= 2 + bonus, "repeat too short");
    uint32_t slot = 0, extra = 0, bits = 0;
    require(length_slot(length - bonus - 2, slot, extra, bits), "repeat too long");
    put_symbol(writer.bits, writer.literal, 256 + back);
    put_symbol(writer.bits, writer.repeat_length, slot);
    put_bits(writer.bits, extra, bits);
    remember_match(writer, length, distance);
}

// The length is fixed at 2. Distance 100 sends 99 as slot 5 (base 64), which is symbol 266 with
// extra 35 in 6 bits. Distance 0 is caught before the subtraction could wrap.
void write_short_match(StreamWriter& writer, uint32_t distance)
{
    uint32_t slot = 0, extra = 0, bits = 0;
    require(distance >= 1 && short_slot(distance - 1, slot, extra, bits), "short distance 1..256");
    put_symbol(writer.bits, writer.literal, 261 + slot);
    put_bits(writer.bits, extra, bits);
    remember_match(writer, 2, distance);
}

void write_lz_table_change(StreamWriter& writer) { put_symbol(writer.bits, writer.literal, 269); }

// Channels take turns, one symbol each. Symbol 256 uses the current channel's code but does not
// advance it, so the next table read starts from the same channel.
void write_audio_symbol(StreamWriter& writer, uint32_t symbol)
{
    put_symbol(writer.bits, writer.audio[writer.current_channel], symbol);
    if (symbol != 256 && ++writer.current_channel >= writer.channel_count) {
        writer.current_channel = 0;
    }
}

// Returns a copy, so the writer can go on afterwards.
std::vector<uint8_t> finish_stream(const StreamWriter& writer) { return writer.bits.bytes; }

}  // namespace rar_test

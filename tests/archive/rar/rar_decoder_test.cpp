// The RAR 2.x decompressor on streams made symbol by symbol: what each symbol class and table
// read does, how entries of a solid chain hand their state on, and that damaged streams end
// cleanly inside their bounds.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "archive/rar/rar20_decoder.h"
#include "archive/rar/rar_stream_writer.h"

namespace {

using rar_test::StreamWriter;
using Bytes = std::vector<uint8_t>;

struct Decoded {
    bool whole = false;
    Bytes bytes;
};

std::unique_ptr<rar::Rar20Decoder> make_decoder()
{
    auto decoder = std::make_unique<rar::Rar20Decoder>();
    EXPECT_TRUE(rar::init_rar20_decoder(*decoder));
    return decoder;
}

Decoded decode(rar::Rar20Decoder& decoder, const Bytes& packed, uint64_t size, bool solid = false)
{
    rar::PackedSource source;
    source.memory = packed.data();
    source.remaining = packed.size();
    Bytes out(size);
    rar::Rar20Output output;
    output.data = out.data();
    Decoded result;
    result.whole = rar::decode_entry(decoder, source, size, solid, &output);
    EXPECT_LE(output.delivered, size);
    out.resize(output.delivered);
    result.bytes = std::move(out);
    return result;
}

Decoded decode_fresh(const Bytes& packed, uint64_t size)
{
    auto decoder = make_decoder();
    return decode(*decoder, packed, size);
}

// What the output should be: bytes appended as the symbols say, matches copied from the
// output itself (a distance beyond the start reads the zero-filled window).
struct Model {
    Bytes out;
    void literal(uint8_t b) { out.push_back(b); }
    void text(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
    void copy(uint32_t length, uint32_t distance)
    {
        for (uint32_t i = 0; i < length; ++i) {
            out.push_back(distance == 0 || distance > out.size() ? 0 : out[out.size() - distance]);
        }
    }
};

void write_text(StreamWriter& w, Model& m, const std::string& s)
{
    for (char c : s) {
        rar_test::write_literal(w, static_cast<uint8_t>(c));
    }
    m.text(s);
}

// Starts the next entry of a chain: same tables and history, new bytes.
void next_entry(StreamWriter& w) { w.bits = {}; }

TEST(RarDecoder, LiteralsAndEveryMatchKind)
{
    StreamWriter w;
    Model m;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    write_text(w, m, "abracadabra, abracadabra");
    rar_test::write_match(w, 11, 13);  // "abracadabra" again
    m.copy(11, 13);
    rar_test::write_short_match(w, 2);
    m.copy(2, 2);
    rar_test::write_repeat_last(w);  // length 2, distance 2
    m.copy(2, 2);
    rar_test::write_repeat_distance(w, 3, 5);  // two matches ago: 13
    m.copy(5, 13);
    rar_test::write_match(w, 7, 1);  // a run of the last byte
    m.copy(7, 1);
    Decoded d = decode_fresh(rar_test::finish_stream(w), m.out.size());
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.bytes, m.out);
}

// Length bonuses: a repeat-distance match gains one byte from distance 0x101, 0x2000 and
// 0x40000 on; a new match from 0x2000 and 0x40000. Written with the raw slot numbers.
TEST(RarDecoder, LongDistancesLengthenMatches)
{
    StreamWriter w;
    Model m;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    for (uint32_t i = 0; i < 0x40010; ++i) {
        uint8_t b = static_cast<uint8_t>(i ^ (i >> 8) * 37 ^ (i >> 16) * 101);
        rar_test::write_literal(w, b);
        m.literal(b);
    }
    auto repeat_latest_with_slot_zero = [&w] {
        rar_test::put_symbol(w.bits, w.literal, 257);
        rar_test::put_symbol(w.bits, w.repeat_length, 0);
    };
    rar_test::write_match(w, 3, 300);
    m.copy(3, 300);
    repeat_latest_with_slot_zero();  // 2 + 1
    m.copy(3, 300);
    rar_test::write_match(w, 9, 0x2000);
    m.copy(9, 0x2000);
    repeat_latest_with_slot_zero();  // 2 + 2
    m.copy(4, 0x2000);
    // Symbol 270 (length slot 0, three bytes) at distance 0x40000: 3 + 2.
    uint32_t slot = 0, extra = 0, bits = 0;
    ASSERT_TRUE(rar_test::distance_slot(0x40000 - 1, slot, extra, bits));
    rar_test::put_symbol(w.bits, w.literal, 270);
    rar_test::put_symbol(w.bits, w.distance, slot);
    rar_test::put_bits(w.bits, extra, bits);
    m.copy(5, 0x40000);
    repeat_latest_with_slot_zero();  // 2 + 3
    m.copy(5, 0x40000);

    Decoded d = decode_fresh(rar_test::finish_stream(w), m.out.size());
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.bytes, m.out);
}

// Symbol 256 first in a fresh entry repeats a match of length 0 at distance 0, which still
// enters 0 into the distance history.
TEST(RarDecoder, RepeatOfNoMatchEntersZeroDistance)
{
    StreamWriter w;
    Model m;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    rar_test::write_repeat_last(w);
    write_text(w, m, "abc");
    rar_test::write_match(w, 3, 3);
    m.copy(3, 3);
    rar_test::write_repeat_distance(w, 2, 2);  // the distance before 3: the 0 from symbol 256
    m.copy(2, 0);
    Decoded d = decode_fresh(rar_test::finish_stream(w), m.out.size());
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.bytes, Bytes({'a', 'b', 'c', 'a', 'b', 'c', 0, 0}));
}

TEST(RarDecoder, SolidChainCarriesWindowTablesAndHistory)
{
    auto decoder = make_decoder();
    StreamWriter w;
    Model first;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    write_text(w, first, "hello, solid world");
    Decoded one = decode(*decoder, rar_test::finish_stream(w), first.out.size());
    EXPECT_TRUE(one.whole);
    EXPECT_EQ(one.bytes, first.out);

    // No table read; copies reach back into the first entry; the history goes on.
    next_entry(w);
    rar_test::write_match(w, 5, first.out.size() - 7);  // "solid"
    rar_test::write_repeat_distance(w, 1, 5);           // the same distance again
    Decoded two = decode(*decoder, rar_test::finish_stream(w), 10, true);
    EXPECT_TRUE(two.whole);
    EXPECT_EQ(std::string(two.bytes.begin(), two.bytes.end()), "solid worl");

    // A non-solid entry after the chain starts from a zero-filled window.
    StreamWriter fresh;
    rar_test::write_lz_tables(fresh, rar_test::flat_lz_lengths());
    rar_test::write_match(fresh, 4, 100);
    rar_test::write_literal(fresh, 'Z');
    Decoded three = decode(*decoder, rar_test::finish_stream(fresh), 5);
    EXPECT_TRUE(three.whole);
    EXPECT_EQ(three.bytes, Bytes({0, 0, 0, 0, 'Z'}));
}

// An entry of size 0 produces nothing but still reads its tables, and a table change written
// after an entry's last byte is taken before the next solid entry.
TEST(RarDecoder, TablesTravelAcrossEntries)
{
    auto decoder = make_decoder();
    StreamWriter w;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    Decoded empty = decode(*decoder, rar_test::finish_stream(w), 0);
    EXPECT_TRUE(empty.whole);
    EXPECT_TRUE(empty.bytes.empty());

    next_entry(w);
    Model m;
    write_text(w, m, "xy");
    // New, very different tables after the last byte.
    rar_test::write_lz_table_change(w);
    rar_test::LzLengths skewed = rar_test::flat_lz_lengths();
    std::vector<uint64_t> frequencies(298, 1);
    frequencies['q'] = 1000;
    skewed.literal = rar_test::lengths_for_frequencies(frequencies, 15);
    rar_test::write_lz_tables(w, skewed);
    Decoded xy = decode(*decoder, rar_test::finish_stream(w), 2, true);
    EXPECT_TRUE(xy.whole);
    EXPECT_EQ(xy.bytes, m.out);

    next_entry(w);
    rar_test::write_literal(w, 'q');
    rar_test::write_literal(w, 'r');
    Decoded qr = decode(*decoder, rar_test::finish_stream(w), 2, true);
    EXPECT_TRUE(qr.whole);
    EXPECT_EQ(std::string(qr.bytes.begin(), qr.bytes.end()), "qr");
}

// Audio bytes go to channels 0, 1, 2, 0, ...; after a detour through LZ mode a two-channel
// table resets the channel only when it was 2. Table changes leave the predictor alone.
TEST(RarDecoder, AudioChannelsTakeTurns)
{
    struct Case {
        uint32_t extra_bytes;     // after six bytes on three channels
        uint32_t next_channel;    // of the first byte after the switch to two channels
    };
    for (Case c : {Case{1, 1}, Case{2, 0}}) {
        StreamWriter w;
        rar::AudioState model;
        Bytes expected;
        uint32_t channel = 0;
        auto audio_byte = [&](uint32_t symbol, uint32_t channels) {
            rar_test::write_audio_symbol(w, symbol);
            expected.push_back(rar::predict_audio_byte(model.channels[channel], model.cross_delta, symbol));
            channel = (channel + 1) % channels;
        };
        std::vector<std::vector<uint8_t>> three(3, rar_test::flat_lengths(257));
        rar_test::write_audio_tables(w, three);
        for (uint32_t s : {1, 2, 3, 4, 5, 6}) {
            audio_byte(s, 3);
        }
        for (uint32_t i = 0; i < c.extra_bytes; ++i) {
            audio_byte(40 + i, 3);
        }
        rar_test::write_audio_symbol(w, 256);
        rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
        rar_test::write_literal(w, 'L');
        expected.push_back('L');
        rar_test::write_lz_table_change(w);
        std::vector<std::vector<uint8_t>> two(2, rar_test::flat_lengths(257));
        rar_test::write_audio_tables(w, two);
        ASSERT_EQ(w.current_channel, c.next_channel);
        channel = c.next_channel;
        audio_byte(9, 2);
        audio_byte(200, 2);

        Decoded d = decode_fresh(rar_test::finish_stream(w), expected.size());
        EXPECT_TRUE(d.whole) << c.extra_bytes;
        EXPECT_EQ(d.bytes, expected) << c.extra_bytes;
    }
}

// Positions beyond a table read's size keep their lengths: an LZ read (374 lengths) between
// two 2-channel audio reads (514) leaves the tail of channel 1 for the second audio read,
// which codes its lengths as deltas against it.
TEST(RarDecoder, LengthsBeyondTheTableSizeKeepTheirValues)
{
    StreamWriter w;
    rar::AudioState model;
    Bytes expected;
    uint32_t channel = 0;
    auto audio_byte = [&](uint32_t symbol) {
        rar_test::write_audio_symbol(w, symbol);
        expected.push_back(rar::predict_audio_byte(model.channels[channel], model.cross_delta, symbol));
        channel ^= 1;
    };
    std::vector<uint64_t> frequencies(257);
    for (uint32_t s = 0; s < 257; ++s) {
        frequencies[s] = 1 + (s * 7919) % 97;
    }
    std::vector<std::vector<uint8_t>> first = {rar_test::flat_lengths(257),
                                               rar_test::lengths_for_frequencies(frequencies, 15)};
    rar_test::write_audio_tables(w, first);
    audio_byte(3);
    audio_byte(250);
    rar_test::write_audio_symbol(w, 256);
    rar_test::TableStyle keep;
    keep.keep_old_lengths = true;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths(), keep);
    rar_test::write_literal(w, '!');
    expected.push_back('!');
    rar_test::write_lz_table_change(w);
    std::reverse(frequencies.begin(), frequencies.end());
    std::vector<std::vector<uint8_t>> second = {rar_test::lengths_for_frequencies(frequencies, 15),
                                                rar_test::flat_lengths(257)};
    rar_test::write_audio_tables(w, second, keep);
    for (uint32_t s : {5, 200, 17, 255, 128, 0}) {
        audio_byte(s);
    }
    Decoded d = decode_fresh(rar_test::finish_stream(w), expected.size());
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.bytes, expected);
}

// A repeat code (16) first in a table read repeats a length of 0, even when the old lengths
// it is coded against are not zero; a zero run past the table's end stops at the end.
TEST(RarDecoder, TableReadEdgeCodes)
{
    StreamWriter w;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    rar_test::write_literal(w, 'a');
    rar_test::write_lz_table_change(w);

    // Literals 0..2 get no code; 3..297 a flat code; distances and repeat lengths unchanged
    // but the last 20 repeat lengths, which a run of 138 zeros clears past the end.
    std::vector<uint8_t> fresh(298, 0);
    std::vector<uint8_t> rest = rar_test::flat_lengths(295);
    std::copy(rest.begin(), rest.end(), fresh.begin() + 3);
    std::vector<rar_test::RawLengthCode> codes = {{16, 0}};
    for (uint32_t i = 3; i < 298; ++i) {
        codes.push_back({static_cast<uint32_t>((fresh[i] - w.prev_lengths[i]) & 15)});
    }
    for (uint32_t i = 298; i < 354; ++i) {
        codes.push_back({0});
    }
    codes.push_back({18, 127});
    std::vector<uint8_t> bit_lengths(19, 5);
    bit_lengths[17] = 0;
    rar_test::write_raw_table_read(w, false, 1, true, bit_lengths, codes);
    w.literal = rar_test::make_prefix_code(fresh);
    rar_test::write_literal(w, 'b');
    rar_test::write_literal(w, 3);
    rar_test::write_short_match(w, 2);

    Decoded d = decode_fresh(rar_test::finish_stream(w), 5);
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.bytes, Bytes({'a', 'b', 3, 'b', 3}));
}

TEST(RarDecoder, OutputThatWouldOverflowIsDropped)
{
    StreamWriter w;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    for (char c : std::string("abc")) {
        rar_test::write_literal(w, static_cast<uint8_t>(c));
    }
    rar_test::write_match(w, 3, 3);  // 6 bytes for an entry of 5
    Decoded d = decode_fresh(rar_test::finish_stream(w), 5);
    EXPECT_FALSE(d.whole);
    EXPECT_TRUE(d.bytes.empty());
}

// A stream whose writer is cut short, ended by its last byte: every cut ends, delivers no
// more than the size, and only the whole stream counts as whole.
TEST(RarDecoder, TruncatedStreamsEnd)
{
    StreamWriter w;
    Model m;
    rar_test::write_lz_tables(w, rar_test::flat_lz_lengths());
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += static_cast<char>('a' + (i * i) % 23);
    }
    write_text(w, m, text);
    rar_test::write_match(w, 200, 1000);
    m.copy(200, 1000);
    Bytes packed = rar_test::finish_stream(w);
    // (A cut within the last few bytes may still decode to the full size, from stale bytes.)
    for (size_t cut = 0; cut + 8 < packed.size(); cut += 97) {
        Bytes part(packed.begin(), packed.begin() + cut);
        Decoded d = decode_fresh(part, m.out.size());
        EXPECT_FALSE(d.whole) << cut;
    }
    Decoded whole = decode_fresh(packed, m.out.size());
    EXPECT_TRUE(whole.whole);
    EXPECT_EQ(whole.bytes, m.out);
}

// Damaged streams of every sort end cleanly, in fresh entries and as solid continuations.
TEST(RarDecoder, DamagedStreamsEnd)
{
    struct Case {
        std::string what;
        Bytes packed;
    };
    std::vector<Case> cases = {
        {"no data", {}},
        {"zero bytes", Bytes(64, 0x00)},
        {"one bytes", Bytes(64, 0xFF)},
        {"alternating", Bytes(64, 0x55)},
    };
    {
        // All 19 bit-length codes of length 1.
        StreamWriter w;
        rar_test::put_bits(w.bits, 0, 2);
        for (int i = 0; i < 19; ++i) {
            rar_test::put_bits(w.bits, 1, 4);
        }
        for (int i = 0; i < 40; ++i) {
            rar_test::put_bits(w.bits, 0xA5C3, 16);
        }
        cases.push_back({"over-subscribed bit-length code", rar_test::finish_stream(w)});
    }
    {
        // Every literal-table length 1, and all other lengths 15.
        StreamWriter w;
        std::vector<rar_test::RawLengthCode> codes(298, {1});
        codes.resize(374, {15});
        std::vector<uint8_t> bit_lengths(19, 0);
        bit_lengths[1] = 1;
        bit_lengths[15] = 1;
        rar_test::write_raw_table_read(w, false, 1, false, bit_lengths, codes);
        for (int i = 0; i < 40; ++i) {
            rar_test::put_bits(w.bits, 0x3C96, 16);
        }
        cases.push_back({"over-subscribed literal code", rar_test::finish_stream(w)});
    }
    // Codes for nothing but control symbols, then bits that pick them again and again.
    for (uint32_t symbol : {256u, 269u, 257u}) {
        StreamWriter w;
        rar_test::LzLengths lengths;
        lengths.literal[symbol] = 1;
        lengths.literal[symbol == 256 ? 257 : 256] = 1;
        lengths.distance = rar_test::flat_lengths(48);
        lengths.repeat_length = rar_test::flat_lengths(28);
        rar_test::write_lz_tables(w, lengths);
        for (int i = 0; i < 200; ++i) {
            rar_test::put_symbol(w.bits, w.literal, symbol);
        }
        cases.push_back({"only symbol " + std::to_string(symbol), rar_test::finish_stream(w)});
    }
    {
        // Audio tables asked for by a table whose codes all mean "table change".
        StreamWriter w;
        std::vector<uint8_t> lengths(257, 0);
        lengths[256] = 1;
        lengths[0] = 1;
        rar_test::write_audio_tables(w, {lengths, lengths, lengths, lengths});
        for (int i = 0; i < 300; ++i) {
            rar_test::write_audio_symbol(w, 256);
        }
        cases.push_back({"audio table changes", rar_test::finish_stream(w)});
    }
    std::mt19937 random(7);
    for (size_t size : {1, 3, 17, 200, 9000, 20000}) {
        Bytes noise(size);
        for (uint8_t& b : noise) {
            b = static_cast<uint8_t>(random());
        }
        cases.push_back({"noise of " + std::to_string(size), noise});
    }

    for (const Case& c : cases) {
        for (uint64_t size : {0ull, 1ull, 4096ull, 3000000ull}) {
            auto decoder = make_decoder();
            Decoded d = decode(*decoder, c.packed, size);
            EXPECT_LE(d.bytes.size(), size) << c.what;
            Decoded again = decode(*decoder, c.packed, size, true);
            EXPECT_LE(again.bytes.size(), size) << c.what;
        }
    }
}

}  // namespace

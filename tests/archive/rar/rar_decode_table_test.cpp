// Decode tables: canonical codes come back as their symbols, and tables built from damaged
// length sets (over-subscribed, empty, lengths of 16 or more) still decode inside their
// alphabet, whatever the input bits.
#include <gtest/gtest.h>

#include <random>

#include "archive/rar/rar20_decode_table.h"
#include "archive/rar/rar_stream_writer.h"

namespace {

using rar::BitInput;
using rar::DecodeTable;

// Places the bytes at the start of the reader's own buffer. Anything beyond the buffer's size is
// cut off, so test streams have to fit in it.
BitInput input_over(const std::vector<uint8_t>& bytes)
{
    BitInput input;
    std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), input.in_buf.size()),
              input.in_buf.begin());
    return input;
}

// Counts bits from the start of the buffer: in_pos 2 with bit_pos 3 is bit 19. Differences between
// two calls give the bits a symbol consumed.
uint64_t bit_position(const BitInput& input) { return input.in_pos * 8ull + input.bit_pos; }

TEST(RarDecodeTable, DecodesCanonicalCodesOfEveryLength)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> lengths;
    };
    // Complete because the shares of the code space add up to one: 1/2 + 1/4 + ... + 1/2^14 leaves
    // 1/2^14 free, which two codes of length 15 fill exactly.
    std::vector<uint8_t> one_of_each(16, 0);  // lengths 1..14 once, 15 twice: complete
    for (uint8_t n = 1; n <= 14; ++n) {
        one_of_each[n - 1] = n;
    }
    one_of_each[14] = 15;
    one_of_each[15] = 15;
    // The first two sets fill the code space, for example 3 * 1/4 + 2 * 1/8 = 1. The last uses
    // only 3/16 of it, which must not disturb the codes that do exist.
    for (const Case& c : {Case{"small complete", {2, 2, 2, 3, 3}},
                          Case{"unused symbols between", {0, 3, 0, 1, 3, 0, 3, 3, 0}},
                          Case{"lengths 1 to 15", one_of_each},
                          Case{"298 flat", rar_test::flat_lengths(298)},
                          Case{"incomplete", {4, 0, 4, 4}}}) {
        DecodeTable table;
        rar::build_decode_table(table, c.lengths.data(), static_cast<uint32_t>(c.lengths.size()));
        // The expected codes come from the test writer, not from the table under test, so decoding
        // succeeds only if both assign the same canonical codes.
        rar_test::PrefixCode code = rar_test::make_prefix_code(c.lengths);
        rar_test::BitWriter bits;
        std::vector<uint32_t> symbols;
        for (uint32_t s = 0; s < c.lengths.size(); ++s) {
            // A length of 0 means the symbol has no code, so it cannot be written or expected
            // back.
            if (c.lengths[s] != 0) {
                symbols.push_back(s);
            }
        }
        for (uint32_t s : symbols) {
            rar_test::put_symbol(bits, code, s);
        }
        // Padding, so that looking further ahead than the last code still meets written bits.
        rar_test::put_bits(bits, 0, 24);
        BitInput input = input_over(bits.bytes);
        for (uint32_t s : symbols) {
            uint64_t before = bit_position(input);
            EXPECT_EQ(rar::decode_symbol(input, table), s) << c.what;
            // A right symbol with a wrong bit count would shift everything after it, so the
            // consumed length is checked too.
            EXPECT_EQ(bit_position(input) - before, c.lengths[s]) << c.what << " symbol " << s;
        }
    }
}

// Every 16-bit window of input, on tables from random and hostile length sets.
TEST(RarDecodeTable, DamagedLengthSetsStayInsideTheAlphabet)
{
    // A fixed seed gives the same length sets on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    struct Case {
        const char* what;
        std::vector<uint8_t> lengths;
    };
    // 0xF1 has 1 in its low four bits, so with the high bits ignored it gives 48 codes of length 1
    // where only two fit. The single 7-bit code leaves 127 of 128 patterns without a symbol.
    std::vector<Case> cases = {
        {"all length 1 (over-subscribed)", std::vector<uint8_t>(19, 1)},
        {"all zero (empty)", std::vector<uint8_t>(298, 0)},
        {"high bits ignored", std::vector<uint8_t>(48, 0xF1)},
        {"one code only", {0, 0, 0, 7}},
    };
    // The decoder tests use alphabets of these same sizes for their tables.
    for (uint32_t count : {19u, 28u, 48u, 257u, 298u}) {
        std::vector<uint8_t> lengths(count);
        for (uint8_t& length : lengths) {
            length = static_cast<uint8_t>(random() % 16);
        }
        cases.push_back({"random", lengths});
    }
    for (const Case& c : cases) {
        uint32_t count = static_cast<uint32_t>(c.lengths.size());
        DecodeTable table;
        // A table built before keeps only symbols of its alphabet in the slots a rebuild
        // leaves alone.
        std::vector<uint8_t> earlier = rar_test::flat_lengths(count);
        rar::build_decode_table(table, earlier.data(), count);
        rar::build_decode_table(table, c.lengths.data(), count);
        for (uint32_t window = 0; window < 0x10000; ++window) {
            // The window's high byte comes first, as the reader takes bits from the top: 0xABCD
            // becomes AB CD 00.
            std::vector<uint8_t> bytes = {static_cast<uint8_t>(window >> 8), static_cast<uint8_t>(window), 0};
            BitInput input = input_over(bytes);
            uint32_t symbol = rar::decode_symbol(input, table);
            ASSERT_LT(symbol, count) << c.what;
            // At least one bit must go, or a decoding loop could stand still on damaged data; 15
            // is the longest code length, so no more than that may go.
            ASSERT_GE(bit_position(input), 1u) << c.what;
            ASSERT_LE(bit_position(input), 15u) << c.what;
        }
    }
}

TEST(RarDecodeTable, EmptyTableFallsBackToTheFirstEntry)
{
    DecodeTable table;
    std::vector<uint8_t> none(28, 0);
    rar::build_decode_table(table, none.data(), 28);
    BitInput input = input_over({0xAB, 0xCD, 0xEF});
    // An empty length set names no symbol to expect, so the expectation is read from the table's
    // own first slot.
    EXPECT_EQ(rar::decode_symbol(input, table), table.symbols[0]);
    // Even with no codes at all, the fallback consumes the full 15 bits, so decoding still moves
    // forward.
    EXPECT_EQ(bit_position(input), 15u);
}

}  // namespace

// The audio predictor, one byte at a time from chosen states.
#include <gtest/gtest.h>

#include "archive/rar/rar20_audio.h"

namespace {

using rar::AudioChannel;
using rar::predict_audio_byte;

// With nothing to predict from, the prediction is 0 and the byte is 0 minus the symbol, modulo
// 256: symbol 255 gives 1. The delta is that byte read as a signed value, so 255 becomes -1 and
// 128 becomes -128.
TEST(RarAudio, FirstSymbolFromZeroStateIsItsNegation)
{
    struct Case {
        uint32_t symbol;
        uint8_t byte;
        int32_t delta;
    };
    for (Case c : {Case{0, 0, 0}, Case{1, 255, -1}, Case{128, 128, -128}, Case{255, 1, 1}}) {
        AudioChannel channel;
        int32_t cross_delta = 0;
        EXPECT_EQ(predict_audio_byte(channel, cross_delta, c.symbol), c.byte) << c.symbol;
        EXPECT_EQ(channel.last_delta, c.delta);
        EXPECT_EQ(cross_delta, c.delta);
        EXPECT_EQ(channel.byte_count, 1u);
    }
}

// Prediction = (8 * last byte + weighted deltas + weight 5 * cross delta) / 8, worked out by hand.
TEST(RarAudio, PredictsFromHistoryAndWeights)
{
    struct Case {
        const char* what;
        int32_t weight1;
        int32_t weight5;
        int32_t cross_delta;
        uint8_t expected;
    };
    for (Case c : {Case{"last byte and delta 1", 1, 0, 0, 7},   // (80 + 2) >> 3 = 10, 10 - 3
                   Case{"plus cross delta", 1, 8, 4, 11},        // (80 + 2 + 32) >> 3 = 14
                   Case{"negative sum", -16, 0, 0, 3}}) {        // (80 - 32) >> 3 = 6
        AudioChannel channel;
        channel.last_byte = 10;
        channel.last_delta = 2;
        channel.delta[0] = 1;
        channel.weight[0] = c.weight1;
        channel.weight[4] = c.weight5;
        int32_t cross_delta = c.cross_delta;
        // Symbol 3 is subtracted from the prediction, so the second case gives 14 - 3 = 11.
        EXPECT_EQ(predict_audio_byte(channel, cross_delta, 3), c.expected) << c.what;
        // The old last_delta of 2 moves into the first delta.
        EXPECT_EQ(channel.delta[0], 2) << c.what;
        EXPECT_EQ(channel.delta[1], 1) << c.what;  // last_delta - old delta 1
        EXPECT_EQ(channel.last_byte, c.expected) << c.what;
        // The cross delta becomes the change from the last byte, 10: the first case ends at 7 and
        // leaves -3.
        EXPECT_EQ(cross_delta, static_cast<int32_t>(c.expected) - 10) << c.what;
    }
}

// The first channel leaves a cross delta of -1. The second has weight 0 for it, so its prediction
// stays 0 and symbol 1 gives 255 once more.
TEST(RarAudio, CrossDeltaTakesNoPartWhileWeightFiveIsZero)
{
    AudioChannel first;
    AudioChannel second;
    int32_t cross_delta = 0;
    EXPECT_EQ(predict_audio_byte(first, cross_delta, 1), 255);
    EXPECT_EQ(cross_delta, -1);
    EXPECT_EQ(predict_audio_byte(second, cross_delta, 1), 255);
}

// Weights move only on every 32nd byte of a channel, by the smallest error sum, and stay in
// -17..16.
TEST(RarAudio, AdaptsOneWeightEveryThirtyTwoBytes)
{
    // The sums after index 0 come in pairs, one pair per weight: an odd index lowers the weight
    // and the even one after it raises it. Sum 6 thus raises the weight at index 2, and sum 9
    // lowers the one at index 4.
    struct Case {
        const char* what;
        size_t smallest_sum;  // index of the error sum made smallest
        size_t weight;
        int32_t before;
        int32_t after;
    };
    for (Case c : {Case{"sum 1 lowers weight 1", 1, 0, 0, -1},
                   Case{"sum 2 raises weight 1", 2, 0, 0, 1},
                   Case{"sum 6 raises weight 3", 6, 2, 5, 6},
                   Case{"sum 9 lowers weight 5", 9, 4, 3, 2},
                   Case{"-16 may still be lowered", 1, 0, -16, -17},
                   Case{"-17 is not lowered", 1, 0, -17, -17},
                   Case{"16 is not raised", 10, 4, 16, 16},
                   Case{"15 is raised", 10, 4, 15, 16}}) {
        AudioChannel channel;
        // One byte short of 32, so the single call below triggers the adaptation.
        channel.byte_count = 31;
        channel.error_sum.fill(1000);
        channel.error_sum[c.smallest_sum] = 10;
        channel.weight[c.weight] = c.before;
        int32_t cross_delta = 0;
        // Symbol 0 with all deltas zero adds nothing to any sum.
        predict_audio_byte(channel, cross_delta, 0);
        EXPECT_EQ(channel.weight[c.weight], c.after) << c.what;
        // The sums start over after each adaptation, even when the weight was already at its
        // limit.
        for (uint32_t sum : channel.error_sum) {
            EXPECT_EQ(sum, 0u) << c.what;
        }
    }
}

// Sum 2 is the smallest and would raise the first weight, but 31 bytes are one too few. That sum 1
// still holds 1000 shows the sums were not cleared either.
TEST(RarAudio, NoAdaptationBeforeTheThirtySecondByteOrOnATie)
{
    AudioChannel channel;
    channel.error_sum.fill(1000);
    channel.error_sum[2] = 0;
    int32_t cross_delta = 0;
    for (int i = 0; i < 31; ++i) {
        predict_audio_byte(channel, cross_delta, 0);
    }
    EXPECT_EQ(channel.weight[0], 0);
    EXPECT_EQ(channel.error_sum[1], 1000u);

    // Here the 32nd byte does arrive, but with all sums at 7 none is smaller than the first, so no
    // weight moves.
    AudioChannel tie;
    tie.byte_count = 31;
    tie.error_sum.fill(7);
    predict_audio_byte(tie, cross_delta, 0);
    for (int32_t weight : tie.weight) {
        EXPECT_EQ(weight, 0);
    }
}

}  // namespace

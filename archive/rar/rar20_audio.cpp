#include "archive/rar/rar20_audio.h"

#include <cstdlib>

namespace rar {

namespace {

uint32_t magnitude(int32_t value) { return static_cast<uint32_t>(std::abs(value)); }

int32_t as_signed_byte(uint32_t value)
{
    value &= 0xFF;
    return value >= 128 ? static_cast<int32_t>(value) - 256 : static_cast<int32_t>(value);
}

// Every AUDIO_ADAPT_INTERVAL bytes the weight whose nudge would have given the smallest error
// sum is moved one step. Sum 0 is the error without any change; sums 2k-1 and 2k measure
// lowering and raising weight k. On a tie the lowest index wins, so equal sums change nothing.
void adapt_weights(AudioChannel& channel)
{
    size_t best = 0;
    for (size_t i = 1; i < channel.error_sum.size(); ++i) {
        if (channel.error_sum[i] < channel.error_sum[best]) {
            best = i;
        }
    }
    channel.error_sum.fill(0);
    if (best == 0) {
        return;
    }
    int32_t& weight = channel.weight[(best - 1) / 2];
    if (best % 2 == 1) {
        if (weight >= AUDIO_WEIGHT_MIN + 1) {
            --weight;
        }
    } else if (weight < AUDIO_WEIGHT_MAX) {
        ++weight;
    }
}

}  // namespace

uint8_t predict_audio_byte(AudioChannel& channel, int32_t& cross_delta, uint32_t symbol)
{
    ++channel.byte_count;
    channel.delta[3] = channel.delta[2];
    channel.delta[2] = channel.delta[1];
    channel.delta[1] = channel.last_delta - channel.delta[0];
    channel.delta[0] = channel.last_delta;

    // The weights stay within -17..16 and the deltas are byte differences, so the sum is far
    // from the 32-bit limits; last_byte itself may drift (v below) but only by byte steps.
    int32_t prediction = 8 * channel.last_byte + channel.weight[0] * channel.delta[0] +
                         channel.weight[1] * channel.delta[1] + channel.weight[2] * channel.delta[2] +
                         channel.weight[3] * channel.delta[3] + channel.weight[4] * cross_delta;
    prediction = (prediction >> 3) & 0xFF;

    int32_t value = prediction - static_cast<int32_t>(symbol & 0xFF);
    int32_t error = 8 * as_signed_byte(symbol);

    channel.error_sum[0] += magnitude(error);
    channel.error_sum[1] += magnitude(error - channel.delta[0]);
    channel.error_sum[2] += magnitude(error + channel.delta[0]);
    channel.error_sum[3] += magnitude(error - channel.delta[1]);
    channel.error_sum[4] += magnitude(error + channel.delta[1]);
    channel.error_sum[5] += magnitude(error - channel.delta[2]);
    channel.error_sum[6] += magnitude(error + channel.delta[2]);
    channel.error_sum[7] += magnitude(error - channel.delta[3]);
    channel.error_sum[8] += magnitude(error + channel.delta[3]);
    channel.error_sum[9] += magnitude(error - cross_delta);
    channel.error_sum[10] += magnitude(error + cross_delta);

    int32_t difference = as_signed_byte(static_cast<uint32_t>(value - channel.last_byte));
    channel.last_delta = difference;
    cross_delta = difference;
    channel.last_byte = value;

    if (channel.byte_count % AUDIO_ADAPT_INTERVAL == 0) {
        adapt_weights(channel);
    }
    return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace rar

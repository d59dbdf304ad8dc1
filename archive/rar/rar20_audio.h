// Audio prediction of the RAR 2.x decompressor.
//
// In audio mode the packed stream does not carry bytes but prediction errors: each decoded
// symbol (0..255) is the difference between the byte this predictor expects and the real one.
// Up to four channels are interleaved byte by byte; each has its own history and weights, and
// all of them share the last byte difference seen on any channel (`cross_delta`).
//
// The state is plain data. A non-solid entry starts from a value-initialised AudioState
// (every field zero); a solid entry carries the previous entry's state on. Table changes do
// not touch it.
#pragma once

#include <array>
#include <cstdint>

namespace rar {

constexpr int RAR20_MAX_CHANNELS = 4;

// How often (in bytes of one channel) the weights are adapted.
constexpr uint32_t AUDIO_ADAPT_INTERVAL = 32;

// Weights never leave this range: one below the lower bound is allowed by the adaptation
// rule (a weight at -16 may still be lowered once), none above the upper bound.
constexpr int32_t AUDIO_WEIGHT_MIN = -17;
constexpr int32_t AUDIO_WEIGHT_MAX = 16;

struct AudioChannel {
    std::array<int32_t, 5> weight{};     // weights 1..5 of the prediction
    std::array<int32_t, 4> delta{};      // last difference, its change, and two older changes
    int32_t last_delta = 0;              // last byte difference of this channel (signed byte)
    std::array<uint32_t, 11> error_sum{};  // gathered over AUDIO_ADAPT_INTERVAL bytes
    uint32_t byte_count = 0;             // bytes produced on this channel
    int32_t last_byte = 0;               // last output value before it was cut to a byte
};

struct AudioState {
    std::array<AudioChannel, RAR20_MAX_CHANNELS> channels{};
    int32_t cross_delta = 0;  // last byte difference produced on any channel
};

// Turns the decoded symbol `symbol` (0..255) into the next byte of `channel`, updating the
// channel's history and weights and the shared `cross_delta`. Answers the output byte.
uint8_t predict_audio_byte(AudioChannel& channel, int32_t& cross_delta, uint32_t symbol);

}  // namespace rar

// Test contents with known character: text made of words (many matches at short and long
// distances), runs, a mix of noise and copies, and 8-bit multi-channel audio samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rar_test {

std::vector<uint8_t> text_content(size_t size, uint32_t seed);
std::vector<uint8_t> run_content(size_t size, uint32_t seed);
std::vector<uint8_t> mixed_content(size_t size, uint32_t seed);
// Interleaved channels of slow waves with a little noise, one byte per sample.
std::vector<uint8_t> audio_content(size_t size, uint32_t channels, uint32_t seed);

}  // namespace rar_test

// The coders (compression methods and filters) a 7z folder may name, and which of them
// the decoding (libarchive 3.6) can undo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/sevenzip/sevenzip_header.h"

namespace sevenzip {

enum class CoderSupport { DECODED, ENCRYPTED, UNSUPPORTED };

CoderSupport coder_support(const std::vector<uint8_t>& id);

// The coder's usual name ("LZMA2", "BCJ2", "AES-256", "Zstd" ...), or its id in
// hexadecimal for one this table does not know.
std::string coder_name(const std::vector<uint8_t>& id);

// The memory a coder's properties make its decoder allocate whatever the data: the
// dictionary of LZMA and LZMA2, the model of PPMd. None for other coders (their memory is
// fixed) or for properties that state none.
std::optional<uint64_t> coder_memory(const Coder& coder);

inline constexpr uint8_t CODER_COPY = 0x00;
bool is_lzma(const std::vector<uint8_t>& id);
bool is_lzma2(const std::vector<uint8_t>& id);
bool is_copy(const std::vector<uint8_t>& id);
bool is_ppmd(const std::vector<uint8_t>& id);

}  // namespace sevenzip

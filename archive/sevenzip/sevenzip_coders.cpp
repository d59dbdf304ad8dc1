#include "archive/sevenzip/sevenzip_coders.h"

#include <cstdio>

#include "common/byte_order.h"

namespace sevenzip {

namespace {

struct KnownCoder {
    std::vector<uint8_t> id;
    const char* name;
    CoderSupport support;
};

// After Methods.txt of 7-Zip's format documentation. libarchive 3.6 reads the first
// group; the others are named so that the refusal says which coder stood in the way.
const std::vector<KnownCoder>& known_coders()
{
    static const std::vector<KnownCoder> coders = {
        {{0x00}, "Copy", CoderSupport::DECODED},
        {{0x03}, "Delta", CoderSupport::DECODED},
        {{0x21}, "LZMA2", CoderSupport::DECODED},
        {{0x03, 0x01, 0x01}, "LZMA", CoderSupport::DECODED},
        {{0x03, 0x03, 0x01, 0x03}, "BCJ", CoderSupport::DECODED},
        {{0x03, 0x03, 0x01, 0x1B}, "BCJ2", CoderSupport::DECODED},
        {{0x03, 0x03, 0x02, 0x05}, "PPC", CoderSupport::DECODED},
        {{0x03, 0x03, 0x04, 0x01}, "IA64", CoderSupport::DECODED},
        {{0x03, 0x03, 0x05, 0x01}, "ARM", CoderSupport::DECODED},
        {{0x03, 0x03, 0x07, 0x01}, "ARMT", CoderSupport::DECODED},
        {{0x03, 0x03, 0x08, 0x05}, "SPARC", CoderSupport::DECODED},
        {{0x03, 0x04, 0x01}, "PPMd", CoderSupport::DECODED},
        {{0x04, 0x01, 0x08}, "Deflate", CoderSupport::DECODED},
        {{0x04, 0x02, 0x02}, "BZip2", CoderSupport::DECODED},
        {{0x06, 0xF1, 0x07, 0x01}, "AES-256", CoderSupport::ENCRYPTED},
        {{0x04, 0x01, 0x09}, "Deflate64", CoderSupport::UNSUPPORTED},
        {{0x0A}, "ARM64", CoderSupport::UNSUPPORTED},
        {{0x0B}, "RISCV", CoderSupport::UNSUPPORTED},
        {{0x04, 0xF7, 0x11, 0x01}, "Zstd", CoderSupport::UNSUPPORTED},
        {{0x04, 0xF7, 0x11, 0x02}, "Brotli", CoderSupport::UNSUPPORTED},
        {{0x04, 0xF7, 0x11, 0x04}, "LZ4", CoderSupport::UNSUPPORTED},
        {{0x04, 0x05}, "Z", CoderSupport::UNSUPPORTED},
        {{0x04, 0x06}, "LZH", CoderSupport::UNSUPPORTED},
    };
    return coders;
}

const KnownCoder* find_coder(const std::vector<uint8_t>& id)
{
    for (const KnownCoder& coder : known_coders()) {
        if (coder.id == id) {
            return &coder;
        }
    }
    return nullptr;
}

}  // namespace

CoderSupport coder_support(const std::vector<uint8_t>& id)
{
    const KnownCoder* coder = find_coder(id);
    if (coder != nullptr) {
        return coder->support;
    }
    // Every cipher id begins with 06 F1.
    if (id.size() >= 2 && id[0] == 0x06 && id[1] == 0xF1) {
        return CoderSupport::ENCRYPTED;
    }
    return CoderSupport::UNSUPPORTED;
}

std::string coder_name(const std::vector<uint8_t>& id)
{
    if (const KnownCoder* coder = find_coder(id)) {
        return coder->name;
    }
    std::string hex = "id ";
    for (uint8_t byte : id) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    return id.empty() ? "without an id" : hex;
}

bool is_copy(const std::vector<uint8_t>& id) { return id == std::vector<uint8_t>{0x00}; }
bool is_lzma(const std::vector<uint8_t>& id) { return id == std::vector<uint8_t>{0x03, 0x01, 0x01}; }
bool is_lzma2(const std::vector<uint8_t>& id) { return id == std::vector<uint8_t>{0x21}; }

bool is_ppmd(const std::vector<uint8_t>& id) { return id == std::vector<uint8_t>{0x03, 0x04, 0x01}; }

std::optional<uint64_t> coder_memory(const Coder& coder)
{
    // PPMd: the model order, then the model's size as 4 little-endian bytes.
    if (is_ppmd(coder.id) && coder.properties.size() >= 5) {
        return read_le32(coder.properties.data() + 1);
    }
    // LZMA: a properties byte, then the dictionary size as 4 little-endian bytes.
    if (is_lzma(coder.id) && coder.properties.size() >= 5) {
        return read_le32(coder.properties.data() + 1);
    }
    // LZMA2: one byte d, the dictionary (2 | (d & 1)) << (d / 2 + 11); 40 means 4 GiB - 1.
    if (is_lzma2(coder.id) && !coder.properties.empty()) {
        uint8_t d = coder.properties[0];
        if (d > 40) {
            return UINT64_MAX;
        }
        if (d == 40) {
            return 0xFFFFFFFFull;
        }
        return static_cast<uint64_t>(2 | (d & 1)) << (d / 2 + 11);
    }
    return std::nullopt;
}

}  // namespace sevenzip

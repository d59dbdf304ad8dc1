// Fuzz target: raw packed RAR 2.x data fed to the decoder.
//
// Input layout:
//   OFFSET SIZE MEANING
//   0      1    flags: 0x01 a second entry follows; 0x02 the second entry is solid;
//                0x04 the first entry is solid (starts without a table read);
//                0x08 force the audio bit of the first table header; 0x10 no output
//                for the first entry (decoded only into the window)
//   1      2    unpacked size of the first entry, in units of 32 bytes (at most
//                OUTPUT_LIMIT; a larger size is cut to it)
//   3      2    unpacked size of the second entry, the same way
//   5      1    where the packed bytes split between the entries (in 256ths)
//   6      ...  packed bytes
#include <algorithm>
#include <cstdint>
#include <vector>

#include "archive/rar/rar20_decoder.h"

namespace {

constexpr size_t INPUT_LIMIT = 64 * 1024;
constexpr size_t SETTINGS_SIZE = 6;
// Decoding costs per byte made, and packed bytes of a few kilobytes can stand for megabytes:
// an entry's output is kept to this many bytes. Longer outputs repeat the same steps; the
// one thing only they reach, the window's wrap, is decoded by the tests of the RAR fixtures.
constexpr uint64_t OUTPUT_LIMIT = 128 * 1024;

void decode_part(rar::Rar20Decoder& decoder, const uint8_t* packed, size_t size, uint64_t unpacked, bool solid,
                 bool deliver)
{
    rar::PackedSource source;
    source.memory = packed;
    source.remaining = size;
    std::vector<uint8_t> out(deliver ? unpacked : 0);
    rar::Rar20Output output;
    output.data = out.data();
    bool whole = rar::decode_entry(decoder, source, unpacked, solid, deliver ? &output : nullptr);
    if (output.delivered > unpacked || (whole && deliver && output.delivered != unpacked)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < SETTINGS_SIZE || size > INPUT_LIMIT) {
        return 0;
    }
    uint8_t flags = data[0];
    uint64_t first_size = std::min<uint64_t>((data[1] | (data[2] << 8)) * 32ull, OUTPUT_LIMIT);
    uint64_t second_size = std::min<uint64_t>((data[3] | (data[4] << 8)) * 32ull, OUTPUT_LIMIT);
    std::vector<uint8_t> packed(data + SETTINGS_SIZE, data + size);
    if ((flags & 0x08) && !packed.empty()) {
        packed[0] |= 0x80;
    }
    size_t split = (flags & 0x01) ? packed.size() * data[5] / 256 : packed.size();

    // One decoder for the process, put back into a new decoder's state for every input
    // (restart_rar20_decoder promises every field as new), so that a crash replays alike
    // without a window made per input; the two entries share it as the entries of one
    // extraction do.
    static rar::Rar20Decoder* const decoder = new rar::Rar20Decoder;
    if (!rar::restart_rar20_decoder(*decoder)) {
        return 0;
    }
    decode_part(*decoder, packed.data(), split, first_size, (flags & 0x04) != 0, (flags & 0x10) == 0);
    if (flags & 0x01) {
        decode_part(*decoder, packed.data() + split, packed.size() - split, second_size, (flags & 0x02) != 0, true);
    }
    return 0;
}

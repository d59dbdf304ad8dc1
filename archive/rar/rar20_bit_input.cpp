/*
 * Feeds the bit reader from a file or from memory through one fixed buffer. An entry starts with
 * first_fill, and refill then slides the buffer along, both drawing on read_packed_source, which
 * lowers the shared remaining count.
 */
#include "archive/rar/rar20_bit_input.h"

#include <algorithm>
#include <cstring>

namespace rar {

size_t read_packed_source(PackedSource& source, uint8_t* dest, size_t count)
{
    size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, source.remaining));
    if (wanted == 0) {
        return 0;
    }
    size_t got = wanted;
    if (source.file != nullptr) {
        got = source.file->read(dest, wanted);
    } else {
        std::memcpy(dest, source.memory, wanted);
        source.memory += wanted;
    }
    source.remaining = got < wanted ? 0 : source.remaining - got;
    return got;
}

void first_fill(BitInput& input, PackedSource& source)
{
    input.source = &source;
    size_t count = read_packed_source(source, input.in_buf.data(), RAR20_IN_BUF_SIZE);
    input.in_end = static_cast<uint32_t>(count);
    input.data_end = static_cast<int64_t>(count);
    // The second test catches an entry of exactly 8,192 packed bytes, which fills the buffer yet
    // leaves nothing to read.
    input.source_exhausted = count < RAR20_IN_BUF_SIZE || source.remaining == 0;
    input.in_pos = 0;
    input.bit_pos = 0;
}

void refill(BitInput& input)
{
    // Bytes 8160..8191 move to 0..31, so a reader at 8170 continues at 10.
    std::memmove(input.in_buf.data(), input.in_buf.data() + RAR20_REFILL_SIZE, RAR20_LOOKAHEAD);
    // The thresholds guarantee RAR20_REFILL_SIZE <= in_pos < RAR20_IN_BUF_SIZE, so the reader
    // stays on the same bytes.
    input.in_pos -= RAR20_REFILL_SIZE;
    // Moves with in_pos to keep the distance input_overrun measures; it can turn negative, hence
    // the signed type.
    input.data_end -= RAR20_REFILL_SIZE;

    size_t count = 0;
    if (!input.source_exhausted && input.source != nullptr) {
        count = read_packed_source(*input.source, input.in_buf.data() + RAR20_LOOKAHEAD, RAR20_REFILL_SIZE);
        input.source_exhausted = count < RAR20_REFILL_SIZE || input.source->remaining == 0;
    }
    if (count > 0) {
        input.in_end = static_cast<uint32_t>(count) + RAR20_LOOKAHEAD;
        input.data_end = static_cast<int64_t>(input.in_end);
    } else {
        // Makes decode_entry's trailing-table check fail, since that needs in_end at least five
        // beyond in_pos.
        input.in_end = input.in_pos;
    }
}

}  // namespace rar

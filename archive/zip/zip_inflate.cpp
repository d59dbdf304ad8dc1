#include "archive/zip/zip_inflate.h"

#include <algorithm>
#include <cstddef>
#include <zlib.h>

namespace {

// Size of one block of compressed input.
constexpr size_t INFLATE_INPUT_BLOCK = 32768;

uint64_t inflate_runs = 0;

// The one inflate state of the program: made by the first member, reset for every later
// one, ended when the program ends. A state of its own per member would cost an
// allocation of zlib's state and its 32 KiB window every time.
class RunInflater {
public:
    RunInflater() = default;
    RunInflater(const RunInflater&) = delete;
    RunInflater& operator=(const RunInflater&) = delete;
    ~RunInflater()
    {
        if (initialised_) {
            inflateEnd(&stream_);
        }
    }

    // The state, ready for a new raw deflate stream; null when zlib cannot make it.
    z_stream* fresh_stream()
    {
        if (initialised_) {
            return inflateReset(&stream_) == Z_OK ? &stream_ : nullptr;
        }
        stream_ = z_stream{};  // zlib's default allocation functions (zalloc/zfree left null)
        initialised_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
        return initialised_ ? &stream_ : nullptr;
    }

private:
    z_stream stream_{};
    bool initialised_ = false;
};

RunInflater run_inflater;

// One block and the zero byte that follows the data after the last block. The kernel
// copies the compressed data into it, and copies into a page-aligned address fastest
// (platform/page_block.h).
alignas(4096) uint8_t input_block[INFLATE_INPUT_BLOCK + 1];

}  // namespace

uint64_t zip_inflate_count() { return inflate_runs; }

bool inflate_zip_member(platform::FileReader& file, int64_t data_offset, uint32_t compressed_size, uint8_t* dest,
                        uint32_t uncompressed_size)
{
    ++inflate_runs;

    z_stream* stream = run_inflater.fresh_stream();
    if (stream == nullptr) {
        return false;
    }
    if (compressed_size == 0) {
        return false;  // a deflate stream is never empty
    }

    // zlib refuses a null output pointer even with no output space; an empty member still
    // needs somewhere to point at.
    uint8_t no_output = 0;
    stream->next_out = (dest != nullptr) ? dest : &no_output;
    stream->avail_out = (dest != nullptr) ? uncompressed_size : 0;

    uint32_t remaining = compressed_size;
    int64_t offset = data_offset;
    for (;;) {
        size_t wanted = std::min<size_t>(INFLATE_INPUT_BLOCK, remaining);
        size_t got = file.read_at(input_block, wanted, offset);
        offset += static_cast<int64_t>(got);
        remaining -= static_cast<uint32_t>(got);
        size_t offered = got;
        if (remaining == 0) {
            input_block[got] = 0;
            ++offered;
        }
        // Input left over from the previous block is dropped: inflate leaves input behind
        // only when the output space is full and more output is pending, which fails below
        // on the next call anyway.
        stream->next_in = input_block;
        stream->avail_in = static_cast<uInt>(offered);

        int status = inflate(stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            return stream->avail_out == 0 && remaining == 0;
        }
        if (status != Z_OK || remaining == 0) {
            // A data error, no progress (a short read leaves inflate nothing to work on),
            // or the data ran out before the stream ended.
            return false;
        }
    }
}

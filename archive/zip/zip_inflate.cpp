#include "archive/zip/zip_inflate.h"

#include <algorithm>
#include <cstddef>
#include <vector>
#include <zlib.h>

namespace {

// Size of one block of compressed input.
constexpr size_t INFLATE_INPUT_BLOCK = 32768;

uint64_t inflate_runs = 0;

// Owns the zlib stream state from a successful inflateInit2 until it is ended.
struct InflateStream {
    z_stream stream{};
    bool initialised = false;

    InflateStream() = default;
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    ~InflateStream()
    {
        if (initialised) {
            inflateEnd(&stream);
        }
    }

    // Ends the stream now; answers whether zlib accepted that.
    bool end()
    {
        initialised = false;
        return inflateEnd(&stream) == Z_OK;
    }
};

}  // namespace

uint64_t zip_inflate_count() { return inflate_runs; }

bool inflate_zip_member(platform::FileStream& file, uint32_t compressed_size, uint8_t* dest,
                        uint32_t uncompressed_size)
{
    ++inflate_runs;

    InflateStream inflater;  // zlib's default allocation functions (zalloc/zfree left null)
    if (inflateInit2(&inflater.stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    inflater.initialised = true;
    if (compressed_size == 0) {
        return false;  // a deflate stream is never empty
    }

    // zlib refuses a null output pointer even with no output space; an empty member still
    // needs somewhere to point at.
    uint8_t no_output = 0;
    inflater.stream.next_out = (dest != nullptr) ? dest : &no_output;
    inflater.stream.avail_out = (dest != nullptr) ? uncompressed_size : 0;

    // One block plus the zero byte that follows the data after the last block.
    std::vector<uint8_t> input(std::min<size_t>(INFLATE_INPUT_BLOCK, compressed_size) + 1);
    uint32_t remaining = compressed_size;
    for (;;) {
        size_t wanted = std::min<size_t>(INFLATE_INPUT_BLOCK, remaining);
        size_t got = file.read(input.data(), wanted);
        remaining -= static_cast<uint32_t>(got);
        size_t offered = got;
        if (remaining == 0) {
            input[got] = 0;
            ++offered;
        }
        // Input left over from the previous block is dropped: inflate leaves input behind
        // only when the output space is full and more output is pending, which fails below
        // on the next call anyway.
        inflater.stream.next_in = input.data();
        inflater.stream.avail_in = static_cast<uInt>(offered);

        int status = inflate(&inflater.stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            bool ended = inflater.end();
            return ended && inflater.stream.avail_out == 0 && remaining == 0;
        }
        if (status != Z_OK || remaining == 0) {
            // A data error, no progress (a short read leaves inflate nothing to work on),
            // or the data ran out before the stream ended.
            return false;
        }
    }
}

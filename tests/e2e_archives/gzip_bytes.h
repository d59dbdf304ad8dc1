// A gzip file's bytes holding `data`, as zlib writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

inline std::string gzip_of(const std::vector<uint8_t>& data)
{
    z_stream stream{};
    // 15 is the largest window (32 KiB); adding 16 asks zlib for a gzip header and trailer instead
    // of its own wrapping.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound covers the worst case, so a single deflate call with Z_FINISH can complete the
    // stream.
    std::string out(deflateBound(&stream, data.size()) + 64, '\0');
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

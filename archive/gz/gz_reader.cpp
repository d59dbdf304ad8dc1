/*
 * Judges a gzip file by its first two and last eight bytes, and separately inflates its data into
 * the caller's memory. The two functions share no state, and each opens the path itself.
 */
#include "archive/gz/gz_reader.h"

#include <cstdio>

#include "common/byte_order.h"
#include "platform/file_stream.h"
#include "platform/gz_stream.h"

GzOpen read_gz_trailer(const std::string& path, GzTrailer& trailer)
{
    platform::FileStream file;
    if (!file.open(path, "rb")) {
        return GzOpen::CANNOT_OPEN;
    }
    uint8_t magic[2] = {};
    uint8_t bytes[8] = {};
    bool is_gzip = file.read(magic, 2) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    bool has_trailer = is_gzip && file.seek(-8, SEEK_END) && file.read(bytes, 8) == 8;
    file.close();
    if (!is_gzip || !has_trailer) {
        return GzOpen::NOT_GZIP;
    }
    trailer.crc = read_le32(bytes);
    trailer.size = read_le32(bytes + 4);
    // The limit itself passes: size bytes 00 00 08 00 give 0x80000 and OK, 01 00 08 00 give
    // TOO_LARGE.
    return trailer.size > GZ_IMAGE_MAX ? GzOpen::TOO_LARGE : GzOpen::OK;
}

GzUnpack unpack_gz_member(const std::string& path, uint8_t* dest, uint32_t size, uint32_t& produced)
{
    produced = 0;
    platform::GzStream stream;
    if (!stream.open(path)) {
        return GzUnpack::CANNOT_OPEN;
    }
    long got = stream.read(dest, size);
    // An error and an empty stream end alike, with produced still 0.
    if (got <= 0) {
        return GzUnpack::CANNOT_UNPACK;
    }
    stream.close();
    produced = static_cast<uint32_t>(got);
    return GzUnpack::OK;
}

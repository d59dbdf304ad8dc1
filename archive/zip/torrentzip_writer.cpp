/*
 * Turns one block of data into a complete archive held in a vector. The member is deflated into a
 * buffer of its own first, because its local header, which goes in front of the data, already
 * states the packed size. After that everything is appended in file order, so offsets and sizes
 * are read off the vector's length. The end record comes last, since its comment carries the
 * CRC-32 of the finished directory.
 */
#include "archive/zip/torrentzip_writer.h"

#include <zlib.h>

#include <limits>

#include "archive/zip/torrentzip_format.h"
#include "archive/zip/zip_format.h"

namespace {

namespace tz = torrentzip_format;

constexpr uint8_t LOCAL_SIGNATURE[4] = {0x50, 0x4B, 0x03, 0x04};
constexpr uint8_t CENTRAL_SIGNATURE[4] = {0x50, 0x4B, 0x01, 0x02};

void put16(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first: 0x2198 goes out as 98 21. Bits above the sixteenth are dropped silently, so
    // callers must pass values that fit.
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put_bytes(std::vector<uint8_t>& out, const void* bytes, size_t size)
{
    const auto* begin = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), begin, begin + size);
}

// Raw deflate of the whole member in one call, at the fixed settings. Answers false when
// zlib fails.
bool deflate_member(const uint8_t* data, size_t size, std::vector<uint8_t>& deflated)
{
    z_stream stream{};
    // Negative window bits make zlib emit raw deflate, without its own header and checksum
    // trailer, as ZIP members need.
    if (deflateInit2(&stream, tz::DEFLATE_LEVEL, Z_DEFLATED, -tz::DEFLATE_WINDOW_BITS, tz::DEFLATE_MEMORY_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    // The bound depends on the settings, so it is asked for after deflateInit2. It gives room for
    // the whole stream in a single Z_FINISH call.
    deflated.resize(deflateBound(&stream, static_cast<uLong>(size)));
    // zlib takes a non-const pointer but only reads the input.
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = deflated.data();
    stream.avail_out = static_cast<uInt>(deflated.size());
    int result = deflate(&stream, Z_FINISH);
    // total_out is read before deflateEnd releases the stream, and cuts the buffer from the bound
    // to the real length.
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    // Z_OK would mean that output room ran out with the stream unfinished, so only Z_STREAM_END
    // counts.
    return result == Z_STREAM_END;
}

// The fields from "version needed" to the name length, which the local and the central
// header share.
void put_shared_fields(std::vector<uint8_t>& out, uint16_t flags, uint32_t crc, uint32_t packed, uint32_t size,
                       size_t name_length)
{
    // These are 26 bytes. With the signature they fill the 30-byte local header; the central
    // header adds 2 before them and 14 after, making 46.
    put16(out, tz::VERSION_NEEDED);
    put16(out, flags);
    put16(out, tz::METHOD);
    put16(out, tz::DOS_TIME);
    put16(out, tz::DOS_DATE);
    put32(out, crc);
    put32(out, packed);
    put32(out, size);
    put16(out, static_cast<uint32_t>(name_length));
    put16(out, 0);  // extra field length
}

}  // namespace

bool build_torrentzip(std::string_view member_name, const uint8_t* data, size_t size, std::vector<uint8_t>& archive)
{
    // Clearing first leaves the archive empty on each early return below.
    archive.clear();
    constexpr uint64_t ZIP_LIMIT = std::numeric_limits<uint32_t>::max();
    // The name length must fit its 16-bit field. A size of 0xFFFFFFFF is refused as well, since
    // ZIP64 uses that value as a marker. The uInt test covers the casts of size for zlib.
    if (member_name.empty() || member_name.size() > 0xFFFF || size >= ZIP_LIMIT ||
        size > std::numeric_limits<uInt>::max()) {
        return false;
    }
    std::vector<uint8_t> deflated;
    if (!deflate_member(data, size, deflated)) {
        return false;
    }
    // The name counts twice, once per header. An empty member "a" deflates to 2 bytes, so the
    // total is 2 + 2 + 30 + 46 + 22 + 22 = 124. Keeping the total below the limit also makes the
    // 32-bit casts of packed size, directory size and offset lossless.
    uint64_t total = 2 * member_name.size() + deflated.size() + zip_format::LOCAL_HEADER_SIZE +
                     zip_format::CENTRAL_HEADER_SIZE + zip_format::END_RECORD_SIZE + tz::COMMENT_LENGTH;
    if (total >= ZIP_LIMIT) {
        return false;
    }
    uint32_t crc = static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
    uint32_t packed = static_cast<uint32_t>(deflated.size());
    uint16_t flags = tz::flags_for_name(member_name);
    archive.reserve(static_cast<size_t>(total));

    put_bytes(archive, LOCAL_SIGNATURE, sizeof LOCAL_SIGNATURE);
    put_shared_fields(archive, flags, crc, packed, static_cast<uint32_t>(size), member_name.size());
    put_bytes(archive, member_name.data(), member_name.size());
    put_bytes(archive, deflated.data(), deflated.size());

    // Taken before the directory's signature is appended; for the empty member "a" it is 30 + 1 +
    // 2 = 33.
    size_t directory_at = archive.size();
    put_bytes(archive, CENTRAL_SIGNATURE, sizeof CENTRAL_SIGNATURE);
    put16(archive, tz::VERSION_MADE);
    put_shared_fields(archive, flags, crc, packed, static_cast<uint32_t>(size), member_name.size());
    put16(archive, 0);  // member comment length
    put16(archive, 0);  // disk on which the member starts
    put16(archive, 0);  // internal attributes
    put32(archive, 0);  // external attributes
    // The only member sits at the very front.
    put32(archive, 0);  // the local header's offset
    put_bytes(archive, member_name.data(), member_name.size());
    size_t directory_size = archive.size() - directory_at;

    // Must run before the end record is appended: the CRC covers the directory's bytes alone, 47
    // of them for a one-letter name.
    uint32_t directory_crc =
        static_cast<uint32_t>(crc32(0L, archive.data() + directory_at, static_cast<uInt>(directory_size)));
    std::string comment = tz::comment_for(directory_crc);
    put_bytes(archive, zip_format::END_SIGNATURE, sizeof zip_format::END_SIGNATURE);
    put16(archive, 0);  // this disk
    put16(archive, 0);  // disk on which the directory starts
    put16(archive, 1);  // entries on this disk
    put16(archive, 1);  // entries in total
    put32(archive, static_cast<uint32_t>(directory_size));
    put32(archive, static_cast<uint32_t>(directory_at));
    put16(archive, static_cast<uint32_t>(comment.size()));
    put_bytes(archive, comment.data(), comment.size());
    return true;
}

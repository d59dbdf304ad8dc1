/*
 * Control runs from the fixed signature header at the start of the file to the next header it
 * points at, then through a loop that unpacks encoded headers until a plain one can be parsed.
 * Stated offsets and sizes are compared with the file before they are used to read, and both the
 * signature header's fields and the next header's bytes must match their CRC-32 before they are
 * interpreted. The largest memory an encoding's coders ask for is carried along and stored in the
 * header for SevenZipArchive::read.
 */
#include "archive/sevenzip/sevenzip_listing.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/sevenzip/sevenzip_coders.h"
#include "archive/sevenzip/sevenzip_cursor.h"
#include "archive/sevenzip/sevenzip_format.h"
#include "archive/sevenzip/sevenzip_header_decode.h"
#include "common/byte_order.h"

namespace sevenzip {

namespace {

// An encoded header may, in principle, unpack to another encoded header; 7-Zip writes one
// level. A few levels are followed, no more.
constexpr int MOST_HEADER_LEVELS = 4;

// Allocates the full `size` before reading, so callers bound it first. A short read counts as a
// failure.
bool read_exactly(platform::FileReader& file, std::vector<uint8_t>& bytes, uint64_t offset, uint64_t size)
{
    bytes.resize(static_cast<size_t>(size));
    return file.read_at(bytes.data(), bytes.size(), static_cast<int64_t>(offset)) == bytes.size();
}

// The sizes passed here are 20 and at most HEADER_ON_DISK_MAX, so the narrowing to uInt loses
// nothing.
uint32_t crc_of(const uint8_t* bytes, size_t size)
{
    return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

// Unpacks the header that `streams` (an encoded header's) describe into `out`.
bool unpack_encoded(platform::FileReader& file, const Streams& streams, std::vector<uint8_t>& out,
                    SevenZipFailure& failure)
{
    const Folder& folder = streams.folders[0];
    // The index is checked here because pack_sizes is indexed with it below.
    if (folder.packed_in_streams.size() != 1 || folder.first_pack_stream >= streams.pack_sizes.size()) {
        failure = sevenzip_corrupt("Header streams");
        return false;
    }
    uint64_t start = SEVENZIP_SIGNATURE_HEADER_SIZE;
    uint64_t file_size = static_cast<uint64_t>(file.size());
    for (uint64_t i = 0; i < folder.first_pack_stream; ++i) {
        // Capping each size at the file's keeps a stated size near 2^64 from wrapping the sum. A
        // capped size still puts `start` past the end of the file, so the test below refuses it.
        start += std::min(streams.pack_sizes[i], file_size);
    }
    uint64_t packed_size = streams.pack_sizes[folder.first_pack_stream];
    // The order matters: each subtraction can't wrap because the test before it passed. In a file
    // of 1000 bytes with pack_position 100 and start 32, at most 868 packed bytes are accepted.
    if (streams.pack_position > file_size || start > file_size - streams.pack_position ||
        packed_size > file_size - streams.pack_position - start || packed_size > HEADER_ON_DISK_MAX) {
        failure = sevenzip_corrupt("Packed header runs past the end of the file");
        return false;
    }
    std::vector<uint8_t> packed;
    if (!read_exactly(file, packed, start + streams.pack_position, packed_size)) {
        failure = SevenZipFailure{"Reading packed header", SEVENZIP_LONG_FILESYSTEM, false};
        return false;
    }
    return unpack_header_folder(folder, packed.data(), packed.size(), out, failure);
}

// The members' packed streams lie between the signature header and the next header.
bool packed_streams_fit(const Streams& streams, uint64_t next_offset, SevenZipFailure& failure)
{
    // Both `end` and `next_offset` count from the end of the signature header. While `fits` holds,
    // `end` is at most `next_offset`, so the subtraction below can't wrap. With next_offset 500
    // and sizes 300 and 250, the second fails because only 200 bytes are left.
    uint64_t end = streams.pack_position;
    bool fits = end <= next_offset;
    for (uint64_t size : streams.pack_sizes) {
        fits = fits && size <= next_offset - end;
        end += fits ? size : 0;
    }
    if (!fits) {
        failure = sevenzip_corrupt("Packed streams run past the header");
    }
    return fits;
}

}  // namespace

bool read_listing(platform::FileReader& file, Header& header, SevenZipFailure& failure)
{
    // Cleared first, so that an archive without members answers with no entries left from an
    // earlier listing.
    header = Header();
    uint8_t start[SEVENZIP_SIGNATURE_HEADER_SIZE];
    uint64_t file_size = static_cast<uint64_t>(std::max<int64_t>(file.size(), 0));
    if (file_size < sizeof start || file.read_at(start, sizeof start, 0) != sizeof start ||
        std::memcmp(start, SEVENZIP_SIGNATURE, sizeof SEVENZIP_SIGNATURE) != 0) {
        failure = sevenzip_corrupt("Signature");
        return false;
    }
    // Byte 6, right after the six signature bytes, is the major format version; the minor version
    // in byte 7 is not looked at.
    if (start[6] != 0) {
        failure = sevenzip_unsupported("Version too new");
        return false;
    }
    // The CRC at byte 8 covers the 20 bytes from 12 to 31, which are the three fields read next.
    if (crc_of(start + 12, 20) != read_le32(start + 8)) {
        failure = sevenzip_corrupt("Signature header CRC");
        return false;
    }
    ByteCursor fields(start + 12, 20);
    uint64_t next_offset = fields.le64();
    uint64_t next_size = fields.le64();
    uint32_t next_crc = fields.le32();
    if (next_size == 0) {
        return true;  // an archive of nothing
    }
    uint64_t room = file_size - SEVENZIP_SIGNATURE_HEADER_SIZE;
    // Written as a subtraction because next_offset + next_size could wrap past 2^64 and seem to
    // fit.
    if (next_offset > room || next_size > room - next_offset) {
        failure = sevenzip_corrupt("Header runs past the end of the file");
        return false;
    }
    if (next_size > HEADER_ON_DISK_MAX) {
        failure = sevenzip_unsupported("Header too large");
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!read_exactly(file, bytes, SEVENZIP_SIGNATURE_HEADER_SIZE + next_offset, next_size)) {
        failure = SevenZipFailure{"Reading header", SEVENZIP_LONG_FILESYSTEM, false};
        return false;
    }
    if (crc_of(bytes.data(), bytes.size()) != next_crc) {
        failure = sevenzip_corrupt("Header CRC");
        return false;
    }
    uint64_t header_memory = 0;
    // Each pass either answers or replaces `bytes` with what they unpack to. The plain header must
    // turn up by the fourth pass, so at most three nested encodings are accepted.
    for (int level = 0; level < MOST_HEADER_LEVELS; ++level) {
        HeaderKind kind = header_kind(bytes.data(), bytes.size());
        if (kind == HeaderKind::PLAIN) {
            if (!parse_header(bytes.data(), bytes.size(), header)) {
                failure = sevenzip_corrupt("Damaged header");
                return false;
            }
            // Stays 0 when the header was stored plain.
            header.header_memory = header_memory;
            return packed_streams_fit(header.streams, next_offset, failure);
        }
        Streams streams;
        if (kind == HeaderKind::DAMAGED || !parse_encoded_header(bytes.data(), bytes.size(), streams)) {
            failure = sevenzip_corrupt("Damaged header");
            return false;
        }
        for (const Folder& folder : streams.folders) {
            for (const Coder& coder : folder.coders) {
                // Taken before unpacking, since `streams` lasts for one pass only. A coder for
                // which no memory figure is known counts as 0.
                header_memory = std::max(header_memory, coder_memory(coder).value_or(0));
            }
        }
        std::vector<uint8_t> unpacked;
        if (!unpack_encoded(file, streams, unpacked, failure)) {
            return false;
        }
        bytes = std::move(unpacked);
    }
    failure = sevenzip_unsupported("Header encoded too many times");
    return false;
}

}  // namespace sevenzip

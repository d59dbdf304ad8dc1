/*
 * Decides from the end record and central directory already held in ZipArchive whether the archive
 * has the exact TorrentZip layout. The end record is judged first, then one walk over the
 * directory compares each header's fixed fields and name order and adds up where the next local
 * header must begin. That running offset ties the members together without gaps, from byte 0 to
 * the start of the directory. The first fault found ends the check and is named in `why`.
 */
#include "archive/zip/torrentzip_check.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "archive/zip/torrentzip_format.h"
#include "archive/zip/zip_format.h"
#include "archive/zip/zip_reader.h"
#include "common/byte_order.h"

namespace {

namespace tz = torrentzip_format;
using namespace zip_format;

constexpr uint8_t CENTRAL_SIGNATURE[4] = {0x50, 0x4B, 0x01, 0x02};

// Answers false so that a caller can report and return in one statement; `why` may be null when
// only the verdict is wanted.
bool fail(std::string* why, const char* what)
{
    if (why) {
        *why = what;
    }
    return false;
}

// The end record: its fields and the comment over the directory's CRC-32. Answers the
// first field found wrong, or null.
const char* end_record_fault(const ZipArchive& archive)
{
    if (archive.this_disk != 0 || archive.dir_start_disk != 0 || archive.entries_this_disk != archive.entries_total) {
        return "disk fields";
    }
    // The record and its comment must be the file's last bytes.
    if (archive.comment_length != tz::COMMENT_LENGTH ||
        archive.end_record.size() != END_RECORD_SIZE + tz::COMMENT_LENGTH) {
        return "comment";
    }
    // The directory must be held whole and be followed directly by the end record: 100 bytes at
    // offset 900 with an end record of 44 bytes need a file of exactly 1044. The sum is made in 64
    // bits so that it can't wrap at 4 GiB.
    if (archive.central_dir.size() != archive.dir_size ||
        static_cast<uint64_t>(archive.dir_offset) + archive.dir_size + archive.end_record.size() !=
            static_cast<uint64_t>(archive.file_size)) {
        return "directory place";
    }
    // The comment carries the CRC-32 of the directory's bytes, so a change to any header there
    // shows up as a wrong comment.
    uint32_t crc = static_cast<uint32_t>(
        crc32(0L, archive.central_dir.data(), static_cast<uInt>(archive.central_dir.size())));
    if (archive.comment != tz::comment_for(crc)) {
        return "comment";
    }
    return nullptr;
}

// One central header at `header` (CENTRAL_HEADER_SIZE bytes and `name` behind them),
// whose local header must lie at `expected_offset`.
const char* header_fault(const uint8_t* header, std::string_view name, uint64_t expected_offset)
{
    if (read_le16(header + CENTRAL_VERSION_MADE_AT) != tz::VERSION_MADE) {
        return "version made by";
    }
    if (read_le16(header + CENTRAL_VERSION_NEEDED_AT) != tz::VERSION_NEEDED) {
        return "version needed";
    }
    // The expected flags are worked out from the name, so they can differ between members of one
    // archive.
    if (read_le16(header + CENTRAL_FLAGS_AT) != tz::flags_for_name(name)) {
        return "flags";
    }
    if (read_le16(header + CENTRAL_METHOD_AT) != tz::METHOD) {
        return "method";
    }
    if (read_le16(header + CENTRAL_MOD_TIME_AT) != tz::DOS_TIME || read_le16(header + CENTRAL_MOD_DATE_AT) != tz::DOS_DATE) {
        return "date and time";
    }
    // The walk relies on this: with both lengths zero, the next central header follows the name
    // directly.
    if (read_le16(header + CENTRAL_EXTRA_LENGTH_AT) != 0 || read_le16(header + CENTRAL_COMMENT_LENGTH_AT) != 0) {
        return "extra field or comment";
    }
    if (read_le16(header + CENTRAL_DISK_START_AT) != 0) {
        return "disk fields";
    }
    if (read_le16(header + CENTRAL_INTERNAL_ATTRIBUTES_AT) != 0 || read_le32(header + CENTRAL_EXTERNAL_ATTRIBUTES_AT) != 0) {
        return "attributes";
    }
    // The stored offset has 32 bits and the expected one 64, so a member due past 4 GiB can't
    // match.
    if (read_le32(header + CENTRAL_LOCAL_HEADER_OFFSET_AT) != expected_offset) {
        return "member place";
    }
    return nullptr;
}

}  // namespace

bool is_torrentzip(const ZipArchive& archive, std::string* why)
{
    if (const char* fault = end_record_fault(archive)) {
        return fail(why, fault);
    }
    const platform::PageAlignedBytes& directory = archive.central_dir;
    size_t at = 0;
    uint64_t next_local = 0;
    std::string_view previous_name;
    unsigned headers = 0;
    while (at < directory.size()) {
        // `at` is below the size here, so the subtraction can't wrap. A remainder shorter than a
        // header is refused before any field is read.
        if (directory.size() - at < CENTRAL_HEADER_SIZE) {
            return fail(why, "directory");
        }
        const uint8_t* header = directory.data() + at;
        if (!std::equal(CENTRAL_SIGNATURE, CENTRAL_SIGNATURE + 4, header)) {
            return fail(why, "directory");
        }
        size_t name_length = read_le16(header + CENTRAL_NAME_LENGTH_AT);
        // Checked before the view is made, since a stated length could otherwise reach past the
        // directory.
        if (directory.size() - at - CENTRAL_HEADER_SIZE < name_length) {
            return fail(why, "directory");
        }
        std::string_view name(reinterpret_cast<const char*>(header + CENTRAL_HEADER_SIZE), name_length);
        if (const char* fault = header_fault(header, name, next_local)) {
            return fail(why, fault);
        }
        // The first member has no predecessor and needs only a name that isn't empty. Both names
        // are views into the directory, which stays unchanged during the walk.
        if (name.empty() || (headers > 0 && !tz::member_name_before(previous_name, name))) {
            return fail(why, "member order");
        }
        // A local header takes 30 bytes, so a member at 0 with a name of 8 bytes and 100
        // compressed bytes puts the next at 138. An extra field or a data descriptor would shift
        // it and break the match.
        next_local += LOCAL_HEADER_SIZE + name_length + read_le32(header + CENTRAL_COMPRESSED_SIZE_AT);
        previous_name = name;
        ++headers;
        at += CENTRAL_HEADER_SIZE + name_length;
    }
    // An archive without members is refused too, even when its end record agrees.
    if (headers == 0 || headers != archive.entries_total) {
        return fail(why, "entry count");
    }
    // The last member must end where the directory begins, so no stray bytes can lie between them.
    if (next_local != archive.dir_offset) {
        return fail(why, "member place");
    }
    return true;
}

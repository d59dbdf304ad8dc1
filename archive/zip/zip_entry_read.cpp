// Reading one member's data: positioning at it through its local header, then a stored
// copy or an inflate into the caller's buffer.
#include <cstdio>

#include "archive/zip/zip_format.h"
#include "archive/zip/zip_inflate.h"
#include "archive/zip/zip_reader.h"

using namespace zip_format;

namespace {

int fail(ZipArchive& archive, const ZipFailure& failure, int result)
{
    archive.failure = failure;
    return result;
}

// Answers the offset in the file of the member's first data byte, or -1. Every offset comes
// from the archive and is checked against the file size, so that data placed past the end
// shows as such rather than as a confusing short read later.
int64_t find_member_data(const ZipEntry& entry, ZipArchive& archive)
{
    if (!archive.file.is_open()) {
        return -1;  // not reported: there is no archive to speak of
    }
    int64_t header_offset = entry.local_header_offset;
    if (header_offset > archive.file_size) {
        fail(archive, ZIP_SEEKING_TO_HEADER, -1);
        return -1;
    }
    uint8_t header[LOCAL_HEADER_SIZE];
    if (archive.file.read_at(header, sizeof header, header_offset) != sizeof header) {
        fail(archive, ZIP_READING_HEADER, -1);
        return -1;
    }
    // The local header's own lengths place the data; they may differ from the directory's.
    int64_t data_offset = header_offset + static_cast<int64_t>(LOCAL_HEADER_SIZE) +
                          read_le16(header + LOCAL_NAME_LENGTH_AT) +
                          read_le16(header + LOCAL_EXTRA_LENGTH_AT);
    if (data_offset > archive.file_size) {
        fail(archive, ZIP_SEEKING_TO_DATA, -1);
        return -1;
    }
    return data_offset;
}

int read_stored_entry(const ZipEntry& entry, ZipArchive& archive, uint8_t* dest)
{
    if (entry.compressed_size != entry.uncompressed_size) {
        return fail(archive, ZIP_WRONG_STORED_SIZE, -3);
    }
    int64_t data_offset = find_member_data(entry, archive);
    if (data_offset < 0) {
        return -1;
    }
    if (data_offset + entry.compressed_size > archive.file_size ||
        archive.file.read_at(dest, entry.compressed_size, data_offset) != entry.compressed_size) {
        return fail(archive, ZIP_READING_DATA, -1);
    }
    return 0;  // an empty member reads as nothing at all
}

int read_deflated_entry(const ZipEntry& entry, ZipArchive& archive, uint8_t* dest)
{
    if (entry.version_needed > VERSION_NEEDED_MAX) {
        return fail(archive, ZIP_VERSION_TOO_NEW, -2);
    }
    if (entry.os_needed != 0) {
        return fail(archive, ZIP_OS_NOT_SUPPORTED, -2);
    }
    if (entry.disk_start != archive.this_disk) {
        return fail(archive, ZIP_CANNOT_SPAN_DISKS, -2);
    }
    int64_t data_offset = find_member_data(entry, archive);
    if (data_offset < 0) {
        return -1;
    }
    // Data that runs past the end of the file can never inflate from its whole stated size.
    if (data_offset + entry.compressed_size > archive.file_size ||
        !inflate_zip_member(archive.file, data_offset, entry.compressed_size, dest, entry.uncompressed_size)) {
        return fail(archive, ZIP_INFLATING, -3);
    }
    return 0;
}

}  // namespace

int read_zip_entry(const ZipEntry& entry, ZipArchive& archive, uint8_t* dest)
{
    archive.failure = {};
    switch (entry.method) {
    case METHOD_STORED:
        return read_stored_entry(entry, archive, dest);
    case METHOD_DEFLATED:
        return read_deflated_entry(entry, archive, dest);
    default:
        return fail(archive, ZIP_METHOD_UNSUPPORTED, -2);
    }
}

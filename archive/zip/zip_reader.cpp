// Opening a ZIP archive and walking its central directory.
#include "archive/zip/zip_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "archive/zip/zip_end_record.h"
#include "archive/zip/zip_format.h"

using namespace zip_format;

namespace {

void take_end_record_fields(ZipArchive& archive)
{
    const uint8_t* record = archive.end_record.data();
    archive.end_signature = read_le32(record + END_SIGNATURE_AT);
    archive.this_disk = read_le16(record + END_THIS_DISK_AT);
    archive.dir_start_disk = read_le16(record + END_DIR_START_DISK_AT);
    archive.entries_this_disk = read_le16(record + END_ENTRIES_THIS_DISK_AT);
    archive.entries_total = read_le16(record + END_ENTRIES_TOTAL_AT);
    archive.dir_size = read_le32(record + END_DIR_SIZE_AT);
    archive.dir_offset = read_le32(record + END_DIR_OFFSET_AT);
    archive.comment_length = read_le16(record + END_COMMENT_LENGTH_AT);
    // The stated comment length is not checked against the file: the view stops at its end.
    size_t comment_available = archive.end_record.size() - END_COMMENT_AT;
    archive.comment = std::string_view(reinterpret_cast<const char*>(record + END_COMMENT_AT),
                                       std::min<size_t>(archive.comment_length, comment_available));
}

// Copies the directory out of the window that held the end record, when it lies there
// whole (a one-member archive's directory sits right before the record); answers false,
// copying nothing, otherwise.
bool take_directory_from_window(ZipArchive& archive, const ZipTailWindow& window, int64_t dir_offset, int64_t dir_end)
{
    int64_t window_end = window.offset + static_cast<int64_t>(window.bytes.size());
    if (window.bytes.empty() || dir_offset < window.offset || dir_end > window_end) {
        return false;
    }
    auto first = window.bytes.begin() + (dir_offset - window.offset);
    archive.central_dir.assign(first, first + (dir_end - dir_offset));
    return true;
}

// Opens the file, finds the end record and reads the central directory into `archive`:
// for the usual archive one open (with its fstat, which gives the size) and one read of the
// file's tail. Exhausted memory for the directory propagates as std::bad_alloc (not
// reported).
bool load_archive(ZipArchive& archive, ZipFailure& failure)
{
    if (!archive.file.open(archive.path)) {
        failure = ZIP_OPENING_FOR_READING;
        return false;
    }
    archive.file_size = archive.file.size();
    if (archive.file_size < 0) {
        failure = ZIP_GET_FILE_SIZE;
        return false;
    }
    if (archive.file_size == 0) {
        failure = ZIP_EMPTY_FILE;
        return false;
    }

    bool found = false;
    ZipTailWindow& window = archive.tail;
    try {
        found = find_end_record(archive.file, archive.file_size, archive.end_record, &window);
    } catch (const std::bad_alloc&) {
        found = false;  // the search reports every cause alike
    }
    if (!found) {
        failure = ZIP_READING_ECD;
        return false;
    }
    take_end_record_fields(archive);

    // An archive without entries is refused with the same words as a spanned one.
    if (archive.this_disk != archive.dir_start_disk ||
        archive.entries_this_disk != archive.entries_total || archive.entries_total == 0) {
        failure = ZIP_CANNOT_SPAN_DISKS;
        return false;
    }

    // The directory must lie inside the file before anything is allocated for it: the end
    // record's numbers are untrusted.
    int64_t dir_offset = archive.dir_offset;
    int64_t dir_end = dir_offset + archive.dir_size;
    if (dir_offset > archive.file_size) {
        failure = ZIP_SEEKING_TO_CENTRAL_DIRECTORY;
        return false;
    }
    // A directory of 0 bytes cannot hold the entries the record counts.
    if (archive.dir_size == 0 || dir_end > archive.file_size) {
        failure = ZIP_READING_CENTRAL_DIRECTORY;
        return false;
    }
    if (!take_directory_from_window(archive, window, dir_offset, dir_end)) {
        archive.central_dir.resize(archive.dir_size);
        if (archive.file.read_at(archive.central_dir.data(), archive.central_dir.size(), dir_offset) !=
            archive.dir_size) {
            failure = ZIP_READING_CENTRAL_DIRECTORY;
            return false;
        }
    }
    archive.dir_pos = 0;
    return true;
}

void take_central_header_fields(const uint8_t* header, ZipEntry& entry)
{
    entry.signature = read_le32(header + CENTRAL_SIGNATURE_AT);
    entry.version_made = header[CENTRAL_VERSION_MADE_AT];
    entry.host_os = header[CENTRAL_HOST_OS_AT];
    entry.version_needed = header[CENTRAL_VERSION_NEEDED_AT];
    entry.os_needed = header[CENTRAL_OS_NEEDED_AT];
    entry.flags = read_le16(header + CENTRAL_FLAGS_AT);
    entry.method = read_le16(header + CENTRAL_METHOD_AT);
    entry.mod_time = read_le16(header + CENTRAL_MOD_TIME_AT);
    entry.mod_date = read_le16(header + CENTRAL_MOD_DATE_AT);
    entry.crc = read_le32(header + CENTRAL_CRC_AT);
    entry.compressed_size = read_le32(header + CENTRAL_COMPRESSED_SIZE_AT);
    entry.uncompressed_size = read_le32(header + CENTRAL_UNCOMPRESSED_SIZE_AT);
    entry.name_length = read_le16(header + CENTRAL_NAME_LENGTH_AT);
    entry.extra_length = read_le16(header + CENTRAL_EXTRA_LENGTH_AT);
    entry.comment_length = read_le16(header + CENTRAL_COMMENT_LENGTH_AT);
    entry.disk_start = read_le16(header + CENTRAL_DISK_START_AT);
    entry.internal_attributes = read_le16(header + CENTRAL_INTERNAL_ATTRIBUTES_AT);
    entry.external_attributes = read_le32(header + CENTRAL_EXTERNAL_ATTRIBUTES_AT);
    entry.local_header_offset = read_le32(header + CENTRAL_LOCAL_HEADER_OFFSET_AT);
}

// The handle close_zip_archive kept, if any (see zip_reader.h).
std::unique_ptr<ZipArchive>& kept_archive()
{
    static std::unique_ptr<ZipArchive> kept;
    return kept;
}

// Makes `archive` as a new handle is, keeping only the room of its buffers.
void clear_for_reuse(ZipArchive& archive)
{
    std::string path = std::move(archive.path);
    std::vector<uint8_t> end_record = std::move(archive.end_record);
    platform::PageAlignedBytes central_dir = std::move(archive.central_dir);
    platform::PageAlignedBytes tail = std::move(archive.tail.bytes);
    std::string name = std::move(archive.entry.name);
    archive = ZipArchive{};
    path.clear();
    end_record.clear();
    central_dir.clear();
    tail.clear();
    name.clear();
    archive.path = std::move(path);
    archive.end_record = std::move(end_record);
    archive.central_dir = std::move(central_dir);
    archive.tail.bytes = std::move(tail);
    archive.entry.name = std::move(name);
}

}  // namespace

std::unique_ptr<ZipArchive> open_zip_archive(const std::string& path, ZipFailure& failure)
{
    failure = {};
    try {
        std::unique_ptr<ZipArchive> archive = std::move(kept_archive());
        if (archive) {
            clear_for_reuse(*archive);
        } else {
            archive = std::make_unique<ZipArchive>();
        }
        archive->path = path;
        if (!load_archive(*archive, failure)) {
            close_zip_archive(archive);
            return nullptr;
        }
        return archive;
    } catch (const std::bad_alloc&) {
        // The handle, the path copy or the directory: left unreported.
        failure = {};
        return nullptr;
    }
}

const ZipEntry* next_zip_entry(ZipArchive& archive)
{
    archive.failure = {};
    const platform::PageAlignedBytes& directory = archive.central_dir;
    // The listing ends by the directory's size alone; the entry counts are not used here.
    if (archive.dir_pos >= directory.size()) {
        return nullptr;
    }
    const uint8_t* header = directory.data() + archive.dir_pos;
    uint64_t left = directory.size() - archive.dir_pos;
    // The fixed part and the name must lie in the directory; the extra field and the
    // comment are only stepped over, so they need not.
    if (left < CENTRAL_HEADER_SIZE ||
        CENTRAL_HEADER_SIZE + read_le16(header + CENTRAL_NAME_LENGTH_AT) > left) {
        archive.failure = ZIP_INVALID_FILENAME_LENGTH;
        return nullptr;
    }

    ZipEntry& entry = archive.entry;
    take_central_header_fields(header, entry);
    const uint8_t* name = header + CENTRAL_HEADER_SIZE;
    const void* first_zero = std::memchr(name, 0, entry.name_length);
    size_t name_text_length = first_zero != nullptr ? static_cast<const uint8_t*>(first_zero) - name : entry.name_length;
    try {
        entry.name.assign(reinterpret_cast<const char*>(name), name_text_length);
    } catch (const std::bad_alloc&) {
        entry.name.clear();
        archive.failure = ZIP_OUT_OF_MEMORY_IN_FILENAME;
        return nullptr;
    }
    uint64_t member_start = entry.local_header_offset;
    uint64_t member_end = member_start + LOCAL_HEADER_SIZE + entry.compressed_size;
    try {
        entry.overlaps_earlier_member = meets_earlier_member(archive.member_ranges, member_start, member_end,
                                                             static_cast<uint64_t>(archive.file_size));
    } catch (const std::bad_alloc&) {
        // Without room to remember the entry it is judged as it stands; it claims nothing.
        entry.overlaps_earlier_member = false;
    }
    archive.dir_pos += CENTRAL_HEADER_SIZE + entry.name_length + entry.extra_length + entry.comment_length;
    return &entry;
}

void rewind_zip_entries(ZipArchive& archive)
{
    archive.dir_pos = 0;
    archive.member_ranges = ZipMemberRanges{};
    archive.failure = {};
}

void close_zip_archive(std::unique_ptr<ZipArchive>& archive)
{
    if (!archive) {
        return;
    }
    archive->file.close();
    kept_archive() = std::move(archive);
}

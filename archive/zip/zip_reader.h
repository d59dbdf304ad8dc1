// Reading members out of ZIP archives.
//
// Supported: single-disk archives whose members are stored (method 0) or deflated
// (method 8). Not supported: encryption, ZIP64, archives over several disks; a data
// descriptor is harmless because sizes and CRC are taken from the central directory.
//
// Calling order:
//   auto archive = open_zip_archive(path, failure);     // null: refused (see failure)
//   while (const ZipEntry* entry = next_zip_entry(*archive)) {
//       ... any number of read_zip_entry(*entry, *archive, dest) ...
//   }
//   close_zip_archive(archive);                          // or let the handle go out of scope
// rewind_zip_entries starts the entries over, for a second pass over the open archive.
//
// close_zip_archive keeps the closed handle, with the room its buffers had, for the next
// open_zip_archive: a run opens thousands of archives one after another, and making every
// handle and its buffers anew (the 2 KiB tail window is larger than what the C library's
// allocator keeps at hand) cost more than the rest of reading a one-member archive's
// directory. One run is one thread, so one kept handle serves it.
//
// The reader never prints. Every failure is handed back as a ZipFailure (zip_failure.h)
// that the caller reports; a failure with a null short_message is one to keep silent.
//
// Memory: the reader holds the end record (at most 64 KiB and 22 bytes) and the central
// directory, which must lie inside the file, plus one small record per entry handed out;
// looking for the end record reads the file in windows of 2 KiB (zip_end_record.h),
// however large the file. Reading a member writes only into the caller's buffer of the member's
// uncompressed_size bytes and uses at most one 32 KiB input block besides (plus zlib's
// own state).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/zip/zip_end_record.h"
#include "archive/zip/zip_failure.h"
#include "archive/zip/zip_member_ranges.h"
#include "platform/file_reader.h"

// One central directory file header, as the reader keeps it. The fields are the header's
// own (zip_format.h gives the offsets); the two version fields are split into their bytes.
struct ZipEntry {
    uint32_t signature = 0;  // kept as read, never compared
    uint8_t version_made = 0;
    uint8_t host_os = 0;
    uint8_t version_needed = 0;  // 20 means 2.0
    uint8_t os_needed = 0;       // second byte of "version needed", taken as a system byte
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t mod_time = 0;
    uint16_t mod_date = 0;
    uint32_t crc = 0;  // CRC-32 of the uncompressed data, as the directory states it
    uint32_t compressed_size = 0;
    uint32_t uncompressed_size = 0;
    uint16_t name_length = 0;
    uint16_t extra_length = 0;
    uint16_t comment_length = 0;
    uint16_t disk_start = 0;
    uint16_t internal_attributes = 0;
    uint32_t external_attributes = 0;
    uint32_t local_header_offset = 0;
    // The stored name ('/' directory parts included, no conversion) up to its first zero
    // byte: names are texts, and a writer that counts the terminator in name_length, or
    // bytes hidden behind a zero, must not change what the name says. Empty when
    // name_length is 0 or the name starts with a zero byte; name_length stays as stored.
    std::string name;
    // Set when the bytes this member occupies meet those of an entry handed out before it
    // in the same archive (zip_member_ranges.h): its data is another member's, or lies
    // inside another member's header. A caller skips it rather than inflate shared bytes
    // again; read_zip_entry still reads it when asked.
    bool overlaps_earlier_member = false;
};

// The handle of one open archive. Everything in it belongs to the handle.
struct ZipArchive {
    std::string path;  // as given to open_zip_archive
    platform::FileReader file;
    int64_t file_size = 0;  // as the open file's fstat gave it
    // The file from the end signature to the end of the file, but at most the 22 fixed
    // bytes and the longest comment (END_RECORD_LONGEST).
    std::vector<uint8_t> end_record;
    // The whole central directory, read in one piece; its size is dir_size.
    platform::PageAlignedBytes central_dir;
    // The window of the file's tail in which the end record was found (while opening).
    ZipTailWindow tail;
    uint64_t dir_pos = 0;  // offset in central_dir of the next header to hand out
    ZipEntry entry;        // the entry last handed out by next_zip_entry
    // What the entries handed out so far occupy, for entry.overlaps_earlier_member.
    ZipMemberRanges member_ranges;

    // Fields of the end record.
    uint32_t end_signature = 0;
    uint16_t this_disk = 0;
    uint16_t dir_start_disk = 0;
    uint16_t entries_this_disk = 0;
    uint16_t entries_total = 0;
    uint32_t dir_size = 0;
    uint32_t dir_offset = 0;
    uint16_t comment_length = 0;
    // The archive comment, a view into end_record: comment_length bytes, or fewer when the
    // file ends first. Nothing in the program reads it.
    std::string_view comment;

    // Why the last next_zip_entry or read_zip_entry failed; cleared by each of those calls.
    ZipFailure failure;
};

// Opens the archive `path` and reads its end record and its central directory.
// Answers the handle, or null when the archive cannot be used; then `failure` says why
// (and is left without a message when the cause is exhausted memory for the handle, the
// directory or the path copy: those are not reported). On success `failure` is cleared.
// Refusals: the file cannot be opened, sized or is empty; no end record is found (a file
// shorter than 22 bytes included); the end record is of a spanned archive or lists no
// entries ("Cannot span disks"); the central directory lies outside the file or cannot be
// read in one piece. Nothing is allocated for a central directory before it is known to
// fit in the file.
std::unique_ptr<ZipArchive> open_zip_archive(const std::string& path, ZipFailure& failure);

// Answers the next entry of the central directory, in directory order, or null.
// The entry is archive.entry: the next call overwrites it, so a caller that needs a name
// beyond that copies it. Null with archive.failure clear: every header has been handed out.
// Null with archive.failure set: a header (its 46 bytes and name) runs past the end of the
// directory, or its name cannot be allocated. The archive stays open either way and must
// still be closed. Each entry's overlaps_earlier_member is judged against every entry
// handed out before it, from the directory alone; nothing is read from the file.
const ZipEntry* next_zip_entry(ZipArchive& archive);

// Reads the data of `entry` (the one next_zip_entry last returned for `archive`) into
// `dest`, which must hold entry.uncompressed_size bytes; nothing is ever written beyond
// them. No CRC is computed or compared: the caller has the bytes and entry.crc.
// Answers
//    0  success: dest holds exactly uncompressed_size bytes of data;
//   -1  seeking or reading the file failed, or the local header or data lies outside it;
//   -2  the member needs something the reader lacks: a method other than 0 or 8, or for a
//       deflated member a version needed above 2.0, a system byte, another disk;
//   -3  the data is corrupt: a stored member whose two sizes differ (the file is not
//       touched), or deflated data that does not inflate to exactly uncompressed_size
//       bytes from exactly compressed_size bytes.
// Every non-zero answer comes with archive.failure set, except -1 for an archive handle
// without an open file. After a failure the archive stays usable: the next next_zip_entry
// goes on with the following header.
int read_zip_entry(const ZipEntry& entry, ZipArchive& archive, uint8_t* dest);

// Makes the next next_zip_entry hand out the directory's first entry again, judging every
// entry afresh (overlaps_earlier_member as in the first pass). Nothing is read: a second
// pass over an archive costs no second open.
void rewind_zip_entries(ZipArchive& archive);

// Closes the file, frees everything of the handle and sets `archive` to null. Accepts a
// null handle.
void close_zip_archive(std::unique_ptr<ZipArchive>& archive);

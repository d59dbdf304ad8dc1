/*
 * Walks an archive through the reader's open, next, read and close calls and records what each
 * step gave, so that tests can compare plain values. The archive holds one failure for reading and
 * listing alike. Its message is therefore copied right after each read, and once more after the
 * null that ends the listing.
 */
#include "archive/zip/zip_test_files.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

std::string short_message_of(const ZipFailure& failure)
{
    return failure.is_reported() ? failure.short_message : "";
}

uint32_t crc_of_bytes(const Bytes& data)
{
    return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

std::string case_name(const char* label)
{
    std::string name;
    for (const char* c = label; *c != 0; ++c) {
        // isalnum is undefined for negative values, which a plain char may hold; hence the cast.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

Walk walk_archive(const std::string& path)
{
    Walk walk;
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    if (!archive) {
        walk.open_failure = short_message_of(failure);
        return walk;
    }
    walk.opened = true;
    while (const ZipEntry* entry = next_zip_entry(*archive)) {
        WalkedEntry walked;
        walked.name = entry->name;
        walked.crc = entry->crc;
        walked.uncompressed_size = entry->uncompressed_size;
        walked.overlaps_earlier_member = entry->overlaps_earlier_member;
        // Exactly the stated size, so a memory checker can notice a write past it.
        Bytes buffer(entry->uncompressed_size);
        walked.read_result = read_zip_entry(*entry, *archive, buffer.data());
        walked.read_failure = short_message_of(archive->failure);
        if (walked.read_result == 0) {
            walked.data = std::move(buffer);
        }
        walk.entries.push_back(std::move(walked));
    }
    walk.end_failure = short_message_of(archive->failure);
    close_zip_archive(archive);
    return walk;
}

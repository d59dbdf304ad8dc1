// A gzip file for the member plan (member_source.h): an archive of exactly one member,
// whatever its inner name, with the trailer's CRC and size as its stored CRC and size. The
// file is read by archive/gz/gz_reader.h.
#pragma once

#include <string>

#include "archive/gz/gz_reader.h"
#include "scan/member_source.h"

inline constexpr MemberRules GZ_MEMBER_RULES{
    .origin = GZIP_IMAGE,
    // The inner name is never looked at: a ".gz" file is one image by being one.
    .names_choose_images = false,
    // A trailer is no directory the archive was checked against: only list runs, which
    // move nothing, trust it; a gzip file is renamed after the bytes it decompresses to.
    .stored_crc_names_renamed_image = false,
    .stored_crc_kept_after_read = false,
    .no_image_line_logged_under_quiet = true,
};

class GzMemberSource final : public MemberSource {
public:
    // `path` is the file's name in the current directory.
    explicit GzMemberSource(const std::string& path);

    // Reads the magic and the trailer. Anything but OK: the file is not to be examined.
    GzOpen start_listing();
    // The trailer's size, once start_listing() got that far (for the report of TOO_LARGE).
    uint32_t stated_size() const { return member_.size; }

    const ArchiveMember* next() override;
    // Decompresses up to the trailer's size; a stream that ends early is handed on with
    // what it yielded, never with bytes it did not produce.
    MemberRead read(uint8_t* dest) override;
    void close() override {}
    bool restart() override;

private:
    std::string path_;
    bool handed_out_ = false;
    ArchiveMember member_;
};

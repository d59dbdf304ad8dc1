// The members of a ZIP archive for the member plan (member_source.h), over the ZIP reader
// (archive/zip/zip_reader.h). Every failure of the reader is reported as it happens, through
// report_zip_failure ("Zarn_ZIP.txt").
#pragma once

#include <memory>
#include <string>

#include "archive/zip/zip_reader.h"
#include "scan/member_source.h"

struct ConsoleState;

// The ZIP directory's CRC and sizes are trusted as the archive's own account of each
// member: a member whose CRC the table knows is identified without being inflated, in
// rename runs as in list runs, and a member inflated outside scan runs is still named by
// its stored CRC (the read only proves it can be read).
inline constexpr MemberRules ZIP_MEMBER_RULES{
    .origin = ZIP_MEMBER,
    .names_choose_images = true,
    .stored_crc_names_renamed_image = true,
    .stored_crc_kept_after_read = true,
    .no_image_line_logged_under_quiet = true,
};

class ZipMemberSource final : public MemberSource {
public:
    // `path` is the archive's name in the current directory; failures are reported on
    // `console` under that name.
    ZipMemberSource(ConsoleState& console, const std::string& path);

    // Opens the archive. False when the reader refuses it, with its failure reported.
    bool start_listing();

    const ArchiveMember* next() override;
    MemberRead read(uint8_t* dest) override;
    void close() override;
    // Goes over the open archive's directory again, or opens the archive again when it was
    // closed.
    bool restart() override;
    bool in_torrentzip_form(std::string* why = nullptr) const override;

private:
    ConsoleState& console_;
    std::string path_;
    std::unique_ptr<ZipArchive> archive_;
    const ZipEntry* entry_ = nullptr;  // the reader's entry behind member_
    ArchiveMember member_;
};

// The members of a 7z archive for the member plan (member_source.h), over the 7z reader
// (archive/sevenzip/sevenzip_reader.h). Every failure of the reader is reported as it
// happens, through report_sevenzip_failure ("Zarn_7Z.txt").
//
// Members are read as the plan asks for them, in archive order, so that a solid block is
// decoded once per run, each member taken as the decoder produces it.
#pragma once

#include <string>

#include "archive/sevenzip/sevenzip_reader.h"
#include "scan/member_source.h"

struct ConsoleState;

// 7z keeps one CRC-32 per file in its header, as ZIP keeps one in its directory, and the
// rules are ZIP's: a member whose CRC the table knows is identified without being decoded,
// in rename runs as in list runs. A decoded member is checked against its stored CRC by
// the reader (a mismatch fails the read), so the stored CRC may name it afterwards.
inline constexpr MemberRules SEVENZIP_MEMBER_RULES{
    .origin = SEVENZIP_MEMBER,
    .names_choose_images = true,
    .stored_crc_names_renamed_image = true,
    .stored_crc_kept_after_read = true,
    .no_image_line_logged_under_quiet = true,
};

// The one routine through which every failure of the 7z reader is reported: on the
// console unless quiet "%s is encrypted, skipping\n" (the path) for an encrypted archive
// or member, else "Error in 7z file %s\n%s\n" (path and long message); and always the line
// "Error in 7z file %s: %s\n" (path and short message) appended to "Zarn_7Z.txt".
void report_sevenzip_failure(ConsoleState& console, const std::string& path, const SevenZipFailure& failure);

class SevenZipMemberSource final : public MemberSource {
public:
    // `path` is the archive's name in the current directory; failures are reported on
    // `console` under that name.
    SevenZipMemberSource(ConsoleState& console, const std::string& path);

    // Opens the archive and reads its listing. False when the reader refuses it, with its
    // failure reported.
    bool start_listing();

    const ArchiveMember* next() override;
    MemberRead read(uint8_t* dest) override;
    void close() override { archive_.close(); }
    // Begins again at the first member; the archive is opened again only when it was
    // closed.
    bool restart() override;

private:
    ConsoleState& console_;
    std::string path_;
    sevenzip::SevenZipArchive archive_;
    size_t next_index_ = 0;
    ArchiveMember member_;
};

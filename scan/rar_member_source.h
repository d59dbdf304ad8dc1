// The members of a RAR archive for the member plan (member_source.h), over one pass of the
// RAR reader (archive/rar/rar_member_pass.h): the archive is opened and listed once, and
// the members read come out of one run of the decoder over it, a solid chain decoded once
// up to the last member read, each exactly as extracting it by name would give it.
//
// A member that unpacks to another size than its header states is logged with
// "unrar: error unpacking" in "Zarn_RAR.txt" (and shown), and is identified all the same
// with its header's size: the bytes it produced, followed by zeros up to that size.
#pragma once

#include <string>
#include <vector>

#include "archive/rar/rar_member_pass.h"
#include "scan/member_source.h"

struct ConsoleState;

inline constexpr MemberRules RAR_MEMBER_RULES{
    .origin = RAR_MEMBER,
    .names_choose_images = true,
    .stored_crc_names_renamed_image = true,
    // An extracted member is judged by the bytes the decoder produced, never by its
    // header's CRC: a member cut short or damaged must not pass as the image it claims.
    .stored_crc_kept_after_read = false,
    // Under quiet the line stays out of the messages log too, unlike the ZIP one.
    .no_image_line_logged_under_quiet = false,
};

class RarMemberSource final : public MemberSource {
public:
    // `path` is the archive's name in the current directory; the unpacking log is written
    // through `console`.
    RarMemberSource(ConsoleState& console, const std::string& path);

    // Lists the archive. False when the reader finds no RAR archive or no member in it.
    bool start_listing();

    const ArchiveMember* next() override;
    MemberRead read(uint8_t* dest) override;
    void close() override { pass_.close(); }
    // Begins again at the first member, on the open archive (opened again only when it
    // was closed; the listing stays).
    bool restart() override;

private:
    ConsoleState& console_;
    std::string path_;
    rar::RarMemberPass pass_;
    size_t next_index_ = 0;
    ArchiveMember member_;
};

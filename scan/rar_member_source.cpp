#include "scan/rar_member_source.h"

#include <algorithm>

#include "run/messages.h"
#include "run/output_files.h"
#include "scan/identify.h"

namespace {

// Appends "%s %s\n" with the message and the archive's name to "Zarn_RAR.txt" and shows
// the same line; when the log cannot be opened the line goes nowhere.
void log_rar_error(ConsoleState& console, const char* message, const std::string& name)
{
    platform::FileStream log = open_output_file(console, "Zarn_RAR", "a");
    if (!log.is_open()) {
        return;
    }
    std::string line = format_text("%s %s\n", message, name.c_str());
    log.write_text(line);
    emit_message(console, "%s", line.c_str());
}

}  // namespace

RarMemberSource::RarMemberSource(ConsoleState& console, const std::string& path)
    : MemberSource(RAR_MEMBER_RULES), console_(console), path_(path)
{
}

bool RarMemberSource::start_listing()
{
    next_index_ = 0;
    return pass_.start(path_) != 0;
}

const ArchiveMember* RarMemberSource::next()
{
    if (next_index_ >= pass_.entries().size()) {
        return nullptr;
    }
    const rar::RarEntry& entry = pass_.entries()[next_index_++];
    member_.name = entry.name;
    member_.size = entry.unpacked_size;
    member_.stored_crc = entry.crc;
    member_.holds_no_image = entry.unpacked_size == 0 || entry.crc == 0;
    member_.overlaps_earlier_member = false;
    return &member_;
}

MemberRead RarMemberSource::read(uint8_t* dest)
{
    MemberRead result;
    uint32_t expected = member_.size;
    rar::RarMemberBytes extraction;
    if (next_index_ == 0 || !pass_.extract(next_index_ - 1, IMAGE_SIZE_MAX, dest, expected, extraction)) {
        result.reason = "cannot unpack the member";
        if (extraction.status == rar::RarExtractStatus::NEWER_FORMAT) {
            result.detail_line = format_text("Cannot process RAR3 format for %s\n", member_.name.c_str());
            result.reason = "RAR 3 format";
        } else if (extraction.status == rar::RarExtractStatus::RAR15) {
            result.detail_line = format_text("Cannot process RAR 1.5 format for %s\n", member_.name.c_str());
            result.reason = "RAR 1.5 format";
        }
        return result;
    }
    if (extraction.produced != expected) {
        log_rar_error(console_, "unrar: error unpacking", path_);
    }
    // The image keeps the size its header states, as a short member always has been: the
    // bytes the extraction did not produce are zeros. They are never what the image buffer
    // held before (an earlier image, or the rest of a member whose name an earlier, smaller
    // one also has, extraction taking the first), so a member cut short can only ever be
    // identified by what it yielded.
    uint64_t yielded = std::min<uint64_t>(extraction.produced, expected);
    std::fill(dest + yielded, dest + expected, uint8_t{0});
    result.produced = expected;
    result.ok = true;
    return result;
}

bool RarMemberSource::restart()
{
    next_index_ = 0;
    if (!pass_.is_open()) {
        // A member read from an archive that no longer opens fails as its extraction would.
        pass_.reopen(path_);
    }
    return true;
}
